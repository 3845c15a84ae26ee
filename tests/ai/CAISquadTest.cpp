// AI squads on units of the battle fixture: who joins and leaves, and the
// squad-gone event that quest logic waits for.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameEvents.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks who may join an AI squad, how members leave it, and when the squad-gone event is raised,
// then the squad's alert value, its calls for help and its skill times. The listener collects the
// parameter of each squad-gone event, which is the squad's id. The tests change members or their
// controllers and then call Update by hand with a chosen time step, because the squad drops unfit
// members there and not at the moment they become unfit.
class CSquadGoneListener : public CEventHandler
{
public:
    // Registration lasts exactly as long as the object: the constructor enters it and the
    // destructor takes it out again.
    CSquadGoneListener() { Register(this, E2EVENT_SQUAD_GONE); }
    ~CSquadGoneListener() override { Unregister(this, E2EVENT_SQUAD_GONE); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { squads.push_back(parameter); }
    std::vector<uint64_t> squads;
};

// The members are built in the order they are declared: the player comes out of the battle, so the
// battle has to stand first. The listener stands last and so is destroyed first, while the battle
// still exists.
class CAISquadTest : public ::testing::Test
{
protected:
    // A living soldier driven by an idle AI.
    CSoldier* AddMember(float x)
    {
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(x, 0.0f, 0.0f));
        // The AI is built without a unit. That is enough for joining, which asks whether the
        // soldier has a controller; the help test needs AIs that know their unit and builds them
        // with it.
        unit->SetAIController(new CSoldierAIBase());
        return unit;
    }

    CBattleFixture battle;
    CPlayer* player = battle.AddPlayer(true);
    CSquadGoneListener listener;
};

TEST_F(CAISquadTest, MembersJoinOnceOnlyWhenAliveWithAnAI)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    CSoldier* a = AddMember(0.0f);
    CSoldier* noAI = battle.AddSoldier(player, D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    CBattleFixture::SSoldierOptions deadOptions;
    deadOptions.alive = false;
    CSoldier* dead = battle.AddSoldier(player, D3DXVECTOR3(20.0f, 0.0f, 0.0f), deadOptions);
    dead->SetAIController(new CSoldierAIBase());
    squad->AddSoldier(a->id);
    squad->AddSoldier(a->id);
    squad->AddSoldier(noAI->id);
    squad->AddSoldier(dead->id);
    // An id that the test gave to no unit: an unknown member is passed over just like a dead one
    // or one without an AI.
    squad->AddSoldier(987654u);
    ASSERT_EQ(squad->GetMembers().GetCount(), 1);
    EXPECT_EQ(a->GetSquadId(), static_cast<int32_t>(squad->id));
    EXPECT_EQ(noAI->GetSquadId(), 0);

    // The list constructor keeps the same rule, walking from the last entry.
    A2Array<uint32_t> ids;
    ids.Add(noAI->id);
    // The one valid id stands between two refused ones, so a refused entry must not end the walk,
    // from whichever end it starts.
    ids.Add(AddMember(30.0f)->id);
    ids.Add(dead->id);
    CAISquad listed(ids);
    ASSERT_EQ(listed.GetMembers().GetCount(), 1);
    EXPECT_EQ(listed.GetMembers()[0], ids[1]);
}

TEST_F(CAISquadTest, JoiningASquadLeavesTheFormerOneWithoutEndingIt)
{
    CAISquad* first = battle.Entities()->CreateSquad();
    CAISquad* second = battle.Entities()->CreateSquad();
    CSoldier* a = AddMember(0.0f);
    CSoldier* b = AddMember(10.0f);
    first->AddSoldier(a->id);
    first->AddSoldier(b->id);

    // Joining the second squad is what removes the soldier from the first; no RemoveSoldier call
    // is needed, and his squad id moves along with him.
    second->AddSoldier(a->id);
    ASSERT_EQ(first->GetMembers().GetCount(), 1);
    EXPECT_EQ(first->GetMembers()[0], b->id);
    EXPECT_EQ(a->GetSquadId(), static_cast<int32_t>(second->id));

    // The list constructor takes its units out of their squads the same way;
    // a squad emptied so has not ended (no squad-gone).
    A2Array<uint32_t> ids;
    ids.Add(b->id);
    CAISquad listed(ids);
    EXPECT_TRUE(first->GetMembers().IsEmpty());
    EXPECT_EQ(b->GetSquadId(), static_cast<int32_t>(listed.id));
    first->Update(1.0f, true);
    EXPECT_TRUE(listener.squads.empty());
}

TEST_F(CAISquadTest, TheLastMemberDroppedByUpdateRaisesSquadGoneOnce)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    CSoldier* a = AddMember(0.0f);
    CSoldier* b = AddMember(50.0f);
    squad->AddSoldier(a->id);
    squad->AddSoldier(b->id);
    // The first update makes its full pass at once.
    squad->Update(0.01f, false);
    EXPECT_EQ(squad->GetMembers().GetCount(), 2);
    a->SetAIController(nullptr);
    b->SetAIController(nullptr);
    // Not yet half a second since the last pass: the members stay listed.
    squad->Update(0.2f, false);
    EXPECT_EQ(squad->GetMembers().GetCount(), 2);
    EXPECT_TRUE(listener.squads.empty());
    squad->Update(0.3f, false);
    EXPECT_TRUE(squad->GetMembers().IsEmpty());
    ASSERT_EQ(listener.squads.size(), 1u);
    EXPECT_EQ(listener.squads[0], squad->id);
    // An empty squad that goes on being updated must not report its end a second time.
    squad->Update(1.0f, true);
    squad->Update(1.0f, false);
    EXPECT_EQ(listener.squads.size(), 1u);
}

// The event belongs to members lost in an update. A squad emptied by RemoveSoldier stays silent,
// even when it is updated afterwards.
TEST_F(CAISquadTest, RemovingTheLastMemberRaisesNoSquadGone)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    CSoldier* a = AddMember(0.0f);
    squad->AddSoldier(a->id);
    squad->RemoveSoldier(a->id);
    EXPECT_TRUE(squad->GetMembers().IsEmpty());
    EXPECT_EQ(a->GetSquadId(), 0);
    squad->Update(1.0f, true);
    EXPECT_TRUE(listener.squads.empty());
}

// RemoveSoldier leaves a member without an AI in the list. The update then drops him, and since he
// was the last one, the squad counts as gone and the event comes, unlike after a normal removal.
TEST_F(CAISquadTest, RemoveKeepsADeadOrAIlessMemberForTheUpdate)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    CSoldier* a = AddMember(0.0f);
    squad->AddSoldier(a->id);
    a->SetAIController(nullptr);
    squad->RemoveSoldier(a->id);
    EXPECT_EQ(squad->GetMembers().GetCount(), 1);
    squad->Update(0.0f, true);
    EXPECT_TRUE(squad->GetMembers().IsEmpty());
    EXPECT_EQ(listener.squads.size(), 1u);
}

TEST_F(CAISquadTest, CalmDownNeedsHeroesAndAnAlertSquad)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    squad->AddSoldier(AddMember(0.0f)->id);
    squad->Update(0.01f, false);
    EXPECT_EQ(squad->GetAlert(), 1);
    A2Array<uint32_t> heroes;
    heroes.Add(1u);
    // The hero list is filled, so what holds the value at 1 is that the squad was never alerted.
    squad->CalmDown(heroes);
    EXPECT_EQ(squad->GetAlert(), 1);
}

// The range is measured from the calling member, not from the enemy: the member at x = 300 stands
// 500 from the enemy at (0, 400) and still answers. At 301 the square is 90601, above 90000.
TEST_F(CAISquadTest, HelpReachesMembersWithin300AndLeavesBusyOnesToTheirTarget)
{
    CAISquad* squad = battle.Entities()->CreateSquad();
    CPlayer* foes = battle.AddPlayer();
    CBattleFixture::MakeEnemies(player, foes);
    CSoldier* enemy = battle.AddSoldier(foes, D3DXVECTOR3(0.0f, 400.0f, 0.0f));
    CSoldier* other = battle.AddSoldier(foes, D3DXVECTOR3(0.0f, -400.0f, 0.0f));
    struct Case
    {
        float x;
        bool busy;       // already fighting the other, living enemy
        uint32_t target; // frame target afterwards
    };
    const Case cases[] = {
        {0.0f, false, enemy->id},   // the caller answers like the others
        {300.0f, false, enemy->id}, // squared 90000: inside
        {301.0f, false, 0u},
        {100.0f, true, other->id},
    };
    std::vector<CSoldier*> members;
    for (const Case& c : cases)
    {
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(c.x, 0.0f, 0.0f));
        unit->SetAIController(new CSoldierAIBase(unit));
        squad->AddSoldier(unit->id);
        // The busy member gets his target before the squad's call, so the call finds him already
        // fighting a living enemy and leaves him to it.
        if (c.busy)
            unit->GetAIController()->HelpAgainst(other, -1.0f);
        members.push_back(unit);
    }
    squad->HelpAgainst(members[0], enemy);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i]->GetAIController()->GetFrameTarget(), cases[i].target) << cases[i].x;
}

TEST_F(CAISquadTest, SkillTimesAreKeptPerSkill)
{
    CAISquad squad;
    uint32_t time = 0;
    EXPECT_FALSE(squad.GetSkillTime(7u, time));
    // A time 16 short of the 32-bit wrap has to come back unchanged, so high values cannot serve
    // as a mark for "not set"; the return value tells that instead.
    squad.SetSkillTime(7u, 0xFFFFFFF0u);
    ASSERT_TRUE(squad.GetSkillTime(7u, time));
    EXPECT_EQ(time, 0xFFFFFFF0u);
}
} // namespace
