// The soldier AI base: its ranges, threat, target scores, flee points and
// combat voice lines, on the battle fixture with a plain controller.
#include "ai/CSoldierAIBase.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CChestPropertiesMap.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/S2PhysicsActorLink.h"
#include "skills/C2Modifier.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/battleworld/CWorld.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests the rules of CSoldierAIBase: ranges, threat, target scores, calls for help, flee points,
// decision times, voice lines and chest targets. Most tests place units of two players, give one
// of them a CProbeAI, set its state or threat by hand, call one method and read the result from
// the AI, the unit's order or the battle's command log. States are plain numbers: 1 is idle, 2
// attack and 3 the pause. This helper turns a text without a buffer into an empty string, so that
// texts can be compared.
std::u16string AIText(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string(text.GetBuffer()) : std::u16string();
}

// A plain controller whose state the tests may look at and set.
class CProbeAI : public CSoldierAIBase
{
public:
    explicit CProbeAI(CSoldier* unit) : CSoldierAIBase(unit) {}
    using CSoldierAIBase::GetEffectiveAggressionRangeSq;
    using CSoldierAIBase::UpdateCombatVoiceLine;
    // These accessors return references, so a test can set the value as well as read it;
    // SentenceId and Waiting only read.
    float& AggressionRangeSq() { return aggressionRangeSq; }
    float& ForgetTime() { return forgetTime; }
    uint32_t& Enemy() { return enemy; }
    float& BanterTimer() { return banterTimer; }
    uint32_t SentenceId() const { return sentenceId; }
    bool Waiting() const { return waiting; }
};

// The two players are not hostile by themselves: a test that needs enemies calls MakeEnemies
// first.
class SoldierAIBaseTest : public ::testing::Test
{
protected:
    CSoldier* AddUnit(CPlayer* player, const D3DXVECTOR3& at, const char16_t* type)
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        CSoldier* unit = battle.AddSoldier(player, at, options);
        // An enemy that is neither activated nor has appeared is dormant and is passed over as a
        // target, so units start out activated here.
        unit->SetActivated(true);
        return unit;
    }
    // Hands the AI to the unit as its controller and returns it for the test to work with. Tests
    // that only ask for a value build a CProbeAI on the stack instead and never attach it.
    CProbeAI* GiveAI(CSoldier* unit)
    {
        auto* ai = new CProbeAI(unit);
        unit->SetAIController(ai);
        return ai;
    }
    // The number of users in the server control decides how wide the aggression range is: one user
    // leaves it whole, several cut its square to a quarter.
    void AddUsers(int32_t count)
    {
        battle.BecomeRealmMaster({1, 2});
        CServerGameControl* server = CMainCore::GetInstance(true)->GetGameControl()->CreateServerControl();
        for (int32_t user = 1; user <= count; ++user)
            server->GetUsers().Set(static_cast<uint32_t>(user), SUser());
    }

    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer(true);
    CPlayer* foe = battle.AddPlayer();
};

TEST_F(SoldierAIBaseTest, AggressionRangeIsAQuarterWithSeveralUsers)
{
    struct Case
    {
        int32_t users;
        float expected;
    };
    const Case cases[] = {{1, 100.0f}, {2, 25.0f}};
    for (const Case& c : cases)
    {
        // Each case gets a battle of its own, so that users and units of the case before do not
        // count.
        CBattleFixture fresh;
        CPlayer* player = fresh.AddPlayer(true);
        CSoldier* unit = fresh.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        fresh.BecomeRealmMaster({1, 2});
        CServerGameControl* server = CMainCore::GetInstance(true)->GetGameControl()->CreateServerControl();
        for (int32_t user = 1; user <= c.users; ++user)
            server->GetUsers().Set(static_cast<uint32_t>(user), SUser());
        CProbeAI ai(unit); // the defaults 10 and 10 draw nothing
        EXPECT_FLOAT_EQ(ai.AggressionRangeSq(), 100.0f);
        // The stored value stays 100 in both cases; the quarter is taken when the range is asked
        // for: 100 with one user, 25 with two. As these are squares, the length only halves, from
        // 10 to 5.
        EXPECT_FLOAT_EQ(ai.GetEffectiveAggressionRangeSq(), c.expected) << c.users << " users";
    }
}

TEST_F(SoldierAIBaseTest, ThreatIsCappedDecaysOncePerSecondAndClearsWhenIdle)
{
    battle.SoldierType(u"Orc").level = 2;
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* orc = AddUnit(own, D3DXVECTOR3(200.0f, 200.0f, 0.0f), u"Orc");
    CSoldier* hero = AddUnit(foe, D3DXVECTOR3(230.0f, 200.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(orc);

    ai->AddThreat(hero, 50.0f);
    // The second call would bring the threat to 100, but the cap at level 2 is 2 x 30 = 60.
    ai->AddThreat(hero, 50.0f);
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 60.0f) << "30 per level";

    // In combat against a target the orc cannot walk to (it keeps its distance
    // and strikes nothing), each second of decisions takes 3 x level.
    // Through the pause: the spell cooldowns that going from idle to attack
    // shuffles are the spell use's, not under test here.
    ASSERT_TRUE(ai->SetState(3));
    ASSERT_TRUE(ai->SetState(2));
    // The enemy is set directly because a hit or a call for help could change the threat that the
    // next lines count.
    ai->Enemy() = hero->id;
    // Long enough to outlast the 3 seconds of decisions below, so the orc does not drop its enemy
    // in between.
    ai->ForgetTime() = 100.0f;
    orc->AddBlockedCircle(D3DXVECTOR2(230.0f, 200.0f), 100.0f);
    // At level 2 a tick takes 3 x 2 = 6, so the threat goes 60, 54, 48, 42. The steps of 1, 1, 0.5
    // and 0.5 s fit a timer that starts at 0, ticks once it is below 0 and then gains a second:
    // the third step leaves 0.5, and the fourth brings it to exactly 0, which is not yet a tick.
    EXPECT_FALSE(ai->DecideAttack(1.0f));
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 54.0f);
    EXPECT_FALSE(ai->DecideAttack(1.0f));
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 48.0f);
    EXPECT_FALSE(ai->DecideAttack(0.5f));
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 42.0f) << "the timer went below 0 again";
    EXPECT_FALSE(ai->DecideAttack(0.5f));
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 42.0f) << "half a second left of the tick";

    // Going idle wipes the threat at once instead of letting it decay.
    ASSERT_TRUE(ai->SetState(1));
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 0.0f);
}

TEST_F(SoldierAIBaseTest, CallsForHelpBindTheTargetUnlessTheUnitHidesUnappeared)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* guard = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* hero = AddUnit(foe, D3DXVECTOR3(150.0f, 100.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(guard);
    ASSERT_TRUE(ai->SetState(3)); // leaves the idle state's spell shuffle out

    // A hidden ambusher (invisible for good, not yet appeared) does not answer.
    guard->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true);
    guard->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
    ai->HelpAgainst(hero, -1.0f);
    // The refused call must change neither the state nor the target.
    EXPECT_EQ(ai->GetState(), 3);
    EXPECT_EQ(ai->GetFrameTarget(), 0u);

    guard->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, true);
    guard->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    ai->HelpAgainst(hero, -1.0f);
    EXPECT_EQ(ai->GetState(), 2);
    EXPECT_EQ(ai->GetFrameTarget(), hero->id);

    // An untargetable unit clears the call.
    hero->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, true);
    ai->HelpAgainst(hero, 4.0f);
    EXPECT_EQ(ai->GetState(), 2);
}

TEST_F(SoldierAIBaseTest, ADamagedUnitFightsBackAndForgetsAGoneAttacker)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* guard = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* hero = AddUnit(foe, D3DXVECTOR3(150.0f, 100.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(guard);
    ASSERT_TRUE(ai->SetState(3));
    // Damage may come without an attacker; the AI then has nobody to turn on and stays in its
    // pause.
    ai->OnDamaged(nullptr, 0);
    EXPECT_EQ(ai->GetState(), 3) << "no attacker, no reaction";

    ai->OnDamaged(hero, 0);
    EXPECT_EQ(ai->GetState(), 2);
    EXPECT_EQ(ai->GetFrameTarget(), hero->id);
    // The hit also starts the time after which the attacker is forgotten, 7 seconds.
    EXPECT_FLOAT_EQ(ai->ForgetTime(), 7.0f);
    // A hit of 0 damage still leaves a trace: 0.5 x 0 + 0.5 = 0.5, so even a harmless attacker
    // counts for something among the targets.
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 0.5f) << "0.5 per point of damage (none here) + 0.5";

    // Forgetting has to clear both places that name the unit, its threat entry and the current
    // target; otherwise the AI would go on after a unit that is gone.
    ai->ForgetUnit(hero->id);
    EXPECT_FLOAT_EQ(ai->GetThreat(hero->id), 0.0f);
    EXPECT_EQ(ai->GetFrameTarget(), 0u);
}

TEST_F(SoldierAIBaseTest, LeavingHeroesSendTheFightersHome)
{
    CSoldier* guard = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* hero = AddUnit(foe, D3DXVECTOR3(150.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* other = AddUnit(foe, D3DXVECTOR3(180.0f, 100.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(guard);
    ASSERT_TRUE(ai->SetState(3));
    ASSERT_TRUE(ai->SetState(2));
    ai->HelpAgainst(hero, -1.0f);

    A2Array<uint32_t> leaving;
    leaving.Add(other->id);
    // The list is compared with the fighter's own target, so a leaving unit he is not fighting
    // does not call him off.
    ai->ForgetLeavingHeroes(leaving);
    EXPECT_EQ(ai->GetState(), 2) << "another unit is its target";
    leaving.Add(hero->id);
    // Now the list names his target as well, as its second entry, so he goes idle and his target
    // is cleared.
    ai->ForgetLeavingHeroes(leaving);
    EXPECT_EQ(ai->GetState(), 1);
    EXPECT_EQ(ai->GetFrameTarget(), 0u);
}

// Gives a soldier a mockery range; one point counts as 10 units of distance, so a value of 5
// reaches 50. The function returns void because a failed ASSERT leaves with a plain return, and
// that ends only this helper, not the calling test.
void AddMockery(CSoldier* soldier, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = EModifierPriorityGroup(0);
    modifier.property = PROPERTY_MOCKERY_RANGE;
    modifier.value = value;
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    modifiers->AddModifier(SIDHolder(EID_SPELL, 901), modifier);
}

// Counts the decisions the update takes.
class CCountingAI : public CSoldierAIBase
{
public:
    explicit CCountingAI(CSoldier* unit) : CSoldierAIBase(unit) {}
    bool DecideIdle(float) override
    {
        ++decisions;
        return false;
    }
    bool DecideSpecial(float) override
    {
        ++decisions;
        return false;
    }
    int32_t decisions = 0;
};

TEST_F(SoldierAIBaseTest, UpdateDecidesWhenItsTimeComesAndNotWhileDead)
{
    CSoldier* unit = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    auto* ai = new CCountingAI(unit);
    unit->SetAIController(ai);
    ai->ForceRethink();
    ai->Update(0.01f);
    EXPECT_EQ(ai->decisions, 1) << "a rethink decides at the next update";
    // The shortest wait is 2 x 0.7 = 1.4 s, so 1.39 s must be too early however the draw falls.
    ai->Update(1.39f);
    EXPECT_EQ(ai->decisions, 1) << "the next decision waits 2 s x 0.7-1.3";
    // Together 2.69 s have passed, beyond the longest wait of 2 x 1.3 = 2.6 s, so the second
    // decision must have come. The step itself is shorter than 1.4 s, which leaves no room for a
    // third.
    ai->Update(1.3f);
    EXPECT_EQ(ai->decisions, 2);

    struct Case
    {
        bool alive;
        int32_t state;
        int32_t decisions;
    };
    // Death stops the decisions of the idle state, but not those of state 4, which a dead unit
    // goes on making like a living one.
    const Case cases[] = {{false, 1, 0}, {false, 4, 1}, {true, 4, 1}};
    for (const Case& c : cases)
    {
        CBattleFixture::SSoldierOptions options;
        options.alive = c.alive;
        CSoldier* other = battle.AddSoldier(own, D3DXVECTOR3(300.0f, 100.0f, 0.0f), options);
        other->SetActivated(true);
        auto* counting = new CCountingAI(other);
        other->SetAIController(counting);
        ASSERT_TRUE(counting->SetState(c.state));
        counting->ForceRethink();
        counting->Update(0.01f);
        EXPECT_EQ(counting->decisions, c.decisions) << c.alive << " " << c.state;
        other->SetAIController(nullptr);
    }
}

// A dormant enemy is no target; from the moment it appears it is, at its
// place in its player's list (the nearer of two equal scores wins).
TEST_F(SoldierAIBaseTest, ADormantEnemyIsATargetOnceItAppears)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* guard = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* far = AddUnit(foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* near = AddUnit(foe, D3DXVECTOR3(150.0f, 100.0f, 0.0f), u"TestSoldier");
    // Dormant takes both: not activated and not yet appeared. The ASSERT below makes sure that the
    // setup really produced it.
    near->SetActivated(false);
    near->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true);
    ASSERT_TRUE(near->IsDormant());
    CProbeAI* ai = GiveAI(guard);
    // Equal threat on both, so only dormancy and distance can decide between them.
    ai->AddThreat(far, 10.0f);
    ai->AddThreat(near, 10.0f);
    CSoldier* target = nullptr;
    float distanceSq = -1.0f;
    ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
    EXPECT_EQ(target, far) << "the dormant one is passed over";
    // Appearing alone is enough: the unit is still not activated when the second search finds it.
    near->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
    ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
    EXPECT_EQ(target, near) << "appeared, it is found";
}

// Three steps, each stronger than the last: with 10 threat each the nearer enemy wins, at 15 to 10
// the farther one does, and a mocker without any threat beats both.
TEST_F(SoldierAIBaseTest, TheBestTargetIsTheNearerOfEqualScoresAndAMockerBeatsAll)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* guard = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* far = AddUnit(foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f), u"TestSoldier");
    CSoldier* near = AddUnit(foe, D3DXVECTOR3(150.0f, 100.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(guard);
    ai->AddThreat(far, 10.0f);
    ai->AddThreat(near, 10.0f);
    CSoldier* target = nullptr;
    float distanceSq = -1.0f;
    ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
    EXPECT_EQ(target, near);
    // The search reports the squared distance: 50 away gives 2500.
    EXPECT_FLOAT_EQ(distanceSq, 2500.0f);

    ai->AddThreat(far, 5.0f);
    ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
    EXPECT_EQ(target, far) << "more threat";

    CSoldier* mocker = AddUnit(foe, D3DXVECTOR3(170.0f, 100.0f, 0.0f), u"TestSoldier");
    // The value 10 reaches 100 units and the guard is 70 away, so the mocker gets the highest
    // possible score.
    AddMockery(mocker, 10.0f);
    ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
    EXPECT_EQ(target, mocker);
}


TEST_F(SoldierAIBaseTest, ScoreTargetAtLevelThree)
{
    CSoldierProperties& type = battle.SoldierType(u"Watcher");
    type.level = 3;
    // The watcher's type is set to see its targets in any case, so sight plays no part in the
    // scores.
    type.alwaysvisibleforAI = true;
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* watcher = AddUnit(own, D3DXVECTOR3(300.0f, 300.0f, 0.0f), u"Watcher");
    CProbeAI* ai = GiveAI(watcher);
    AddUsers(1); // the whole aggression range: 100, so 10 away is its edge

    struct Case
    {
        D3DXVECTOR3 at;
        float mockery;
        float score;
        float distanceSq;
    };
    // Without threat the score is (1 - squared distance / 100) x 30 x level 3: 90 on the spot,
    // 0.75 x 90 = 67.5 at 5 away and 0 at the edge. A mockery of 5 reaches 50: at 40 away the
    // score is FLT_MAX and the distance is left at -1, at 60 away the mockery does nothing and the
    // distance is filled in as 3600.
    const Case cases[] = {
        {D3DXVECTOR3(300.0f, 300.0f, 0.0f), 0.0f, 90.0f, 0.0f},
        {D3DXVECTOR3(310.0f, 300.0f, 0.0f), 0.0f, 0.0f, 100.0f},
        {D3DXVECTOR3(305.0f, 300.0f, 0.0f), 0.0f, 67.5f, 25.0f},
        {D3DXVECTOR3(340.0f, 300.0f, 0.0f), 5.0f, FLT_MAX, -1.0f}, // within 5 x 10
        {D3DXVECTOR3(360.0f, 300.0f, 0.0f), 5.0f, 0.0f, 3600.0f},
    };
    for (const Case& c : cases)
    {
        CSoldier* unit = AddUnit(foe, c.at, u"TestSoldier");
        if (c.mockery > 0.0f)
            AddMockery(unit, c.mockery);
        float distanceSq = -1.0f;
        EXPECT_FLOAT_EQ(ai->ScoreTarget(unit, distanceSq), c.score) << c.at.x;
        EXPECT_FLOAT_EQ(distanceSq, c.distanceSq) << c.at.x;
        // Moves the unit far away once it is scored, so that it does not stand among the units of
        // the next cases.
        unit->SetPosition(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
    }
    float unused = 0.0f;
    // No unit scores -1, below the 0 of a unit that is merely out of range, so a search can never
    // prefer it.
    EXPECT_FLOAT_EQ(ai->ScoreTarget(nullptr, unused), -1.0f);
}

// A target search reads the player's and the world's modifiers once: every
// score must still be what the modifier rule gives for each unit on its own,
// conditional modifiers (beasts only here) tested against the unit.
TEST_F(SoldierAIBaseTest, ScoresApplyTheModifiersOfUnitPlayerAndWorld)
{
    CSoldierProperties& type = battle.SoldierType(u"Watcher");
    type.level = 3;
    type.alwaysvisibleforAI = true;
    battle.SoldierType(u"Beast").szarmazas = SZARMAZAS_BEAST;
    CPlayer* other = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    CBattleFixture::MakeEnemies(own, other);
    CSoldier* watcher = AddUnit(own, D3DXVECTOR3(300.0f, 300.0f, 0.0f), u"Watcher");
    CProbeAI* ai = GiveAI(watcher);
    AddUsers(1);

    struct SUnitAt
    {
        CPlayer* player;
        const char16_t* type;
        float distance;
    };
    // Beasts and other soldiers are spread over both hostile players, and some stand inside the
    // range of 10 and some beyond it, so each modifier below touches some units and leaves others
    // alone.
    const SUnitAt placed[] = {{foe, u"Beast", 0.0f},        {foe, u"TestSoldier", 5.0f}, {other, u"Beast", 20.0f},
                              {other, u"TestSoldier", 4.0f}, {foe, u"Beast", 45.0f},       {other, u"TestSoldier", 60.0f}};
    std::vector<CSoldier*> units;
    std::vector<float> bare;
    for (const SUnitAt& at : placed)
    {
        CSoldier* unit = AddUnit(at.player, D3DXVECTOR3(300.0f + at.distance, 300.0f, 0.0f), at.type);
        float distanceSq = 0.0f;
        // The scores are taken before any modifier exists. The units do not move and gain no
        // threat later, so these stay the right starting values for all the cases.
        bare.push_back(ai->ScoreTarget(unit, distanceSq));
        units.push_back(unit);
    }

    enum EHolder
    {
        kOnUnit,
        kOnPlayer,
        kOnWorld
    };
    struct Case
    {
        EHolder holder;
        EProperty property;
        int32_t group;
        float value;
        bool beastsOnly;
    };
    const Case cases[] = {
        {kOnUnit, PROPERTY_THREAT_GENERATION, 0, 5.0f, false},   {kOnUnit, PROPERTY_THREAT_GENERATION, 1, 50.0f, true},
        {kOnPlayer, PROPERTY_THREAT_GENERATION, 2, 3.5f, false}, {kOnPlayer, PROPERTY_THREAT_GENERATION, 1, 25.0f, true},
        {kOnWorld, PROPERTY_THREAT_GENERATION, 1, -20.0f, false}, {kOnWorld, PROPERTY_THREAT_GENERATION, 0, 7.0f, true},
        {kOnWorld, PROPERTY_MOCKERY_RANGE, 2, 1.0f, false},      {kOnPlayer, PROPERTY_MOCKERY_RANGE, 0, 2.0f, true},
    };
    int32_t next = 0;
    // The modifiers stay in place from case to case, so each case is checked together with those
    // before it.
    for (const Case& c : cases)
    {
        C2Modifier modifier;
        modifier.priorityGroup = EModifierPriorityGroup(c.group);
        modifier.property = c.property;
        modifier.value = c.value;
        if (c.beastsOnly)
            modifier.conditions.Add(SCondition{CONDITION_TYPE_SZARMAZAS, SZARMAZAS_BEAST});
        // Each unit's, player's and the world's list gets its turn, so every list holds several.
        std::vector<CComponentOwner*> holders;
        // The counter moves on by two per case, so the first case goes to units 0 and 1 and the
        // second to units 2 and 3.
        if (c.holder == kOnUnit)
            holders = {units[static_cast<size_t>(next++ % 6)], units[static_cast<size_t>(next++ % 6)]};
        else if (c.holder == kOnPlayer)
            holders = {c.beastsOnly ? other : foe};
        else
            holders = {battle.World()};
        for (CComponentOwner* holder : holders)
        {
            // Asks for the component to be created, as a player or the world may not hold one yet.
            auto* modifiers = static_cast<CComponent_Modifier*>(holder->CreateComponent(COMPONENT_MODIFIER));
            ASSERT_NE(modifiers, nullptr);
            ASSERT_TRUE(modifiers->AddModifier(SIDHolder(EID_SPELL, 902), modifier));
        }

        CSoldier* best = nullptr;
        float bestScore = -1.0f;
        for (size_t i = 0; i < units.size(); ++i)
        {
            CSoldier* unit = units[i];
            const float d = placed[i].distance;
            const float mockery = static_cast<float>(unit->GetProperty(PROPERTY_MOCKERY_RANGE, nullptr)) * 10.0f;
            float expected = bare[i];
            // Changes the expected value in place, by the rule for a single unit: its own
            // modifiers, its player's and the world's together.
            unit->ApplyModifiers(PROPERTY_THREAT_GENERATION, expected);
            // Mockery comes last and replaces the score; taken before the modifiers, FLT_MAX would
            // itself be modified.
            if (mockery > 0.0f && d * d < mockery * mockery)
                expected = FLT_MAX;
            float distanceSq = 0.0f;
            // The comparison is exact, with no tolerance: reading the shared modifiers only once
            // must not change even the last bit.
            EXPECT_EQ(ai->ScoreTarget(unit, distanceSq), expected) << "case " << next << ", unit " << i;
            // Of equal scores the first unit in the list is kept. When several reach FLT_MAX, that
            // agrees with the search, which takes the nearer one, because unit 0 stands right on
            // the watcher.
            if (best == nullptr || expected > bestScore)
            {
                best = unit;
                bestScore = expected;
            }
        }
        CSoldier* target = nullptr;
        float distanceSq = 0.0f;
        ASSERT_TRUE(ai->FindBestTarget(target, distanceSq));
        EXPECT_EQ(target, best) << "case " << next;
    }
}

// Scores against the plain rule on a random field: threat, the nearness
// term and every modifier step taken for every unit, whether or not they
// can change its score. Units stand within, at and beyond the aggression
// range; modifier values are drawn so that some sums cancel to zero.
TEST_F(SoldierAIBaseTest, ScoresMatchThePlainRuleOnARandomField)
{
    CSoldierProperties& type = battle.SoldierType(u"Watcher");
    type.level = 3;
    type.alwaysvisibleforAI = true;
    CBattleFixture::MakeEnemies(own, foe);
    const D3DXVECTOR2 centre(500.0f, 500.0f);
    CSoldier* watcher = AddUnit(own, D3DXVECTOR3(centre.x, centre.y, 0.0f), u"Watcher");
    CProbeAI* ai = GiveAI(watcher);
    AddUsers(1);
    // The field is a square of distance, so a range of 100 is written as 10000. With the one user
    // added above it stays whole.
    ai->AggressionRangeSq() = 100.0f * 100.0f;
    const float a = ai->GetEffectiveAggressionRangeSq();
    const float atMaxRange = static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_THREAT_AT_MAX_RANGE_PER_LEVEL));

    // A fixed seed gives the same field on each run, so a failure can be repeated. Adding or
    // dropping a single draw shifts all the values after it.
    uint32_t seed = 20261216u;
    const auto draw = [&seed](int32_t count) {
        seed = seed * 214013u + 2531011u;
        // Takes the upper bits, a value from 0 to 32767, because the low bits of such a generator
        // repeat after few steps.
        return static_cast<int32_t>((seed >> 16) & 0x7FFFu) % count;
    };
    const EProperty properties[2] = {PROPERTY_THREAT_GENERATION, PROPERTY_MOCKERY_RANGE};
    // The pairs 2 and -2 or 5 and -5 can cancel out on one unit, and 0 changes nothing: a shortcut
    // that only asks whether a modifier is present would be caught here.
    const float values[] = {0.0f, 2.0f, -2.0f, 5.0f, -5.0f, 0.5f};
    // Each modifier gets a source id of its own, so that no two on a unit count as coming from the
    // same spell.
    uint32_t source = 1000;
    for (int32_t i = 0; i < 120; ++i)
    {
        // Every fifth unit stands exactly on the range's edge, along x.
        const float distance = i % 5 == 0 ? 100.0f : static_cast<float>(draw(2000)) * 0.1f;
        const float angle = i % 5 == 0 ? 0.0f : static_cast<float>(draw(360)) * 3.14159265f / 180.0f;
        CSoldier* unit = AddUnit(
            foe, D3DXVECTOR3(centre.x + distance * std::cos(angle), centre.y + distance * std::sin(angle), 0.0f),
            u"TestSoldier");
        // About a third of the units get no threat entry at all; the others get 0, 2.5, 5 or 7.5,
        // far below the cap of 90 for level 3.
        if (draw(3) != 0)
            ai->AddThreat(unit, static_cast<float>(draw(4)) * 2.5f);
        auto* modifiers = static_cast<CComponent_Modifier*>(unit->GetComponent(COMPONENT_MODIFIER));
        ASSERT_NE(modifiers, nullptr);
        // The count is drawn once, when the loop starts, and gives 0 to 3 modifiers.
        for (int32_t m = draw(4); m > 0; --m)
        {
            C2Modifier modifier;
            modifier.priorityGroup = EModifierPriorityGroup(draw(3));
            modifier.property = properties[draw(2)];
            modifier.value = values[draw(static_cast<int32_t>(std::size(values)))];
            ASSERT_TRUE(modifiers->AddModifier(SIDHolder(EID_SPELL, source++), modifier));
        }

        const D3DXVECTOR3& at = unit->GetPosition();
        // Measured from the position the unit really has, not from the drawn distance, because
        // sine and cosine are rounded.
        const float d = (at.x - centre.x) * (at.x - centre.x) + (at.y - centre.y) * (at.y - centre.y);
        const float mockery = static_cast<float>(unit->GetProperty(PROPERTY_MOCKERY_RANGE, nullptr)) * 10.0f;
        float expected = FLT_MAX;
        if (!(mockery > 0.0f && d < mockery * mockery))
        {
            // The smaller of distance and range keeps the nearness term from going negative beyond
            // the range: at 150 away it is 1 - 1 = 0. The 3 is the watcher's level.
            expected = ai->GetThreat(unit->id) + (1.0f - std::min(d, a) / a) * atMaxRange * 3.0f;
            unit->ApplyModifiers(PROPERTY_THREAT_GENERATION, expected);
        }
        float distanceSq = -1.0f;
        // An exact comparison, so the order of the float steps above is part of the rule;
        // regrouping the formula could change the last bit.
        EXPECT_EQ(ai->ScoreTarget(unit, distanceSq), expected) << "unit " << i << " at " << std::sqrt(d);
    }
}

TEST_F(SoldierAIBaseTest, FleePointsKeepAwayFromTheThreat)
{
    struct Case
    {
        D3DXVECTOR3 unit;
        D3DXVECTOR3 facing;
        D3DXVECTOR2 threat;
        float distance;
        bool found;
        D3DXVECTOR2 point;
    };
    // With f the distance from the threat and D the wanted one, the point lies f + x + 5 from the
    // threat on the line through the unit, where x is D - f but at most 100. The first two rows
    // give 0 + 100 + 5 = 105, the last gives 20 + 100 + 5 = 125. If f already exceeds D, there is
    // nothing to flee from.
    const Case cases[] = {
        // On the threat: away is the facing, (1, 0) without one; x capped at 100, g = 105.
        {D3DXVECTOR3(500.0f, 500.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR2(500.0f, 500.0f), 100.0f, true,
         D3DXVECTOR2(500.0f, 605.0f)},
        {D3DXVECTOR3(500.0f, 500.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR2(500.0f, 500.0f), 100.0f, true,
         D3DXVECTOR2(605.0f, 500.0f)},
        // Already 150 away from a flee distance of 100.
        {D3DXVECTOR3(650.0f, 500.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR2(500.0f, 500.0f), 100.0f, false,
         D3DXVECTOR2(-1.0f, -1.0f)},
        // f 20, D 500: x = 480 capped at 100, so 125 from the threat.
        {D3DXVECTOR3(520.0f, 500.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR2(500.0f, 500.0f), 500.0f, true,
         D3DXVECTOR2(625.0f, 500.0f)},
    };
    CSoldier* unit = AddUnit(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(unit);
    for (const Case& c : cases)
    {
        unit->SetPosition(c.unit);
        unit->SetDirection(c.facing);
        // The start value shows whether the method wrote anything: when no point is found, it must
        // still read -1, -1.
        D3DXVECTOR2 point(-1.0f, -1.0f);
        EXPECT_EQ(ai->FindFleePoint(c.threat, c.distance, point, true), c.found) << c.unit.x;
        // Guards the rows where the unit stands on the threat, or has no facing either: scaling a
        // zero vector would give values that are not numbers.
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        EXPECT_NEAR(point.x, c.point.x, 1e-3f) << c.unit.x;
        EXPECT_NEAR(point.y, c.point.y, 1e-3f) << c.unit.x;
    }
}

TEST_F(SoldierAIBaseTest, AUnitMustFleeWhenItsHealthRateReachesTheThreshold)
{
    // The type flees only when it must (its own flee range is off), so the
    // answer is 0 or the must-flee range (150 by default).
    struct Case
    {
        float health;
        int32_t maxHealth;
        float threshold;
        float expected;
    };
    // Health by maximum is compared with the threshold, and equal counts as reached: 10 of 100
    // flees at 0.1 but not at 0.05. At threshold 0, only the row with negative health flees. With
    // a maximum of 0 the rate does not become infinite: a million health still reaches threshold
    // 1, while 1 health does not reach threshold 0.
    const Case cases[] = {
        {10.0f, 100, 0.0f, 0.0f},    {10.0f, 100, 0.1f, 150.0f}, {10.0f, 100, 0.05f, 0.0f},
        {0.5f, 100, 0.0f, 0.0f},     {-5.0f, 100, 0.0f, 150.0f}, {0.5f, 0, 1.0f, 150.0f},
        {1.0f, 0, 0.0f, 0.0f},       {0.5f, 1, -0.5f, 0.0f},     {1.0e6f, 0, 1.0f, 150.0f},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        // The threshold belongs to the type, so each case makes a type of its own, FleerA to
        // FleerI, and leaves the earlier ones unchanged.
        const std::u16string type = u"Fleer" + std::u16string(1, static_cast<char16_t>(u'A' + index++));
        CSoldierProperties& props = battle.SoldierType(type.c_str());
        props.AIFleeHPRateMax = c.threshold;
        CSoldier* unit = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), type.c_str());
        unit->SetBaseMaxHealth(c.maxHealth);
        unit->SetHealth(c.health);
        // Built only after the type, the maximum and the health are set, so the AI sees the
        // finished unit.
        CProbeAI ai(unit);
        EXPECT_FLOAT_EQ(ai.GetFleeRange(), c.expected)
            << "health " << c.health << " of " << c.maxHealth << ", threshold " << c.threshold;
    }
}

TEST_F(SoldierAIBaseTest, TheThinkingRangeEndsJustShortOfItsLength)
{
    // Neither the aggression range (10) nor anything else passes the
    // thinking range's 250000, a length of 500.
    struct Case
    {
        float distance;
        bool enemy;
        bool none;
    };
    // Squares are compared, and the range itself is already outside: 499.9 squared is about 249900
    // and below 250000, 500 squared is not. A friend 10 away does not count at all.
    const Case cases[] = {{499.9f, true, false}, {500.0f, true, true}, {600.0f, true, true}, {10.0f, false, true}};
    for (const Case& c : cases)
    {
        // A new battle for each case: an enemy left over from the first one would be within range
        // in all the others.
        CBattleFixture fresh;
        CPlayer* mine = fresh.AddPlayer(true);
        CPlayer* theirs = fresh.AddPlayer(true);
        CBattleFixture::MakeEnemies(mine, theirs);
        CBattleFixture::SSoldierOptions options;
        CSoldier* guard = fresh.AddSoldier(mine, D3DXVECTOR3(100.0f, 100.0f, 0.0f), options);
        fresh.AddSoldier(c.enemy ? theirs : mine, D3DXVECTOR3(100.0f + c.distance, 100.0f, 0.0f), options);
        CProbeAI ai(guard);
        EXPECT_EQ(ai.NoEnemyWithinOnRange(), c.none) << c.distance << (c.enemy ? " enemy" : " friend");
    }
}

TEST_F(SoldierAIBaseTest, AForcedMoveTakesOnlyAPointThatIsANumber)
{
    CSoldier* unit = AddUnit(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(unit);
    // One coordinate that is not a number is enough for the whole move to be refused; kept, it
    // would spread through every distance computed from it.
    ai->SetForcedMoveTarget(true, D3DXVECTOR2(std::nanf(""), 10.0f), D3DXVECTOR2(0.0f, 0.0f));
    EXPECT_FALSE(ai->HasForcedMoveTarget());
    ai->SetForcedMoveTarget(true, D3DXVECTOR2(600.0f, 500.0f), D3DXVECTOR2(0.0f, 1.0f));
    EXPECT_TRUE(ai->HasForcedMoveTarget());
    // A unit on a forced move does not count as idle, although nobody ordered an attack.
    EXPECT_FALSE(ai->IsIdle());
    // The first argument alone clears the move; the point passed along with it is a valid one and
    // has no effect.
    ai->SetForcedMoveTarget(false, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
    EXPECT_FALSE(ai->HasForcedMoveTarget());
}

TEST_F(SoldierAIBaseTest, FleeOrdersComeAtMostOnceIn1500Milliseconds)
{
    CSoldier* unit = AddUnit(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(unit);
    // The game time stands still unless the test sets it, so the gaps between the orders are exact
    // to the millisecond.
    battle.Battle()->SetGameTimeMs(10000);
    ASSERT_TRUE(ai->FleeFrom(D3DXVECTOR2(450.0f, 500.0f), 100.0f));
    ASSERT_EQ(unit->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_NEAR(unit->GetCommand().Point.x, 555.0f, 1e-3f) << "x = 50 more, 5 beyond";

    // Orders are counted in the battle's log, since the unit's current order would look the same
    // whether or not it was given again.
    const int32_t logged = battle.Battle()->GetCommandLog().GetCount();
    battle.Battle()->SetGameTimeMs(11499);
    // The result says that the unit has to flee, not that an order went out: it stays true while
    // the log does not grow.
    EXPECT_TRUE(ai->FleeFrom(D3DXVECTOR2(450.0f, 500.0f), 100.0f));
    EXPECT_EQ(battle.Battle()->GetCommandLog().GetCount(), logged) << "no new order within 1500 ms";
    battle.Battle()->SetGameTimeMs(11500);
    // Exactly 1500 ms after the first order the next one may go out.
    EXPECT_TRUE(ai->FleeFrom(D3DXVECTOR2(450.0f, 500.0f), 100.0f));
    EXPECT_EQ(battle.Battle()->GetCommandLog().GetCount(), logged + 1);
    battle.Battle()->SetGameTimeMs(13000);
    // The threat now lies 200 from where the unit was placed, more than the 100 asked for. The
    // 1500 ms since the last order have passed too, so it is the distance that refuses.
    EXPECT_FALSE(ai->FleeFrom(D3DXVECTOR2(300.0f, 500.0f), 100.0f)) << "far enough already";
}

TEST_F(SoldierAIBaseTest, FleePointTurnsAsideFromAWallAtTheSameDistance)
{
    // A wall to the right of the threat: the straight candidate is refused and
    // the first right angle, (dir.y, -dir.x) = (0, -1), is taken at 125.
    battle.AddObstacle({D3DXVECTOR2(560.0f, 400.0f), D3DXVECTOR2(580.0f, 400.0f), D3DXVECTOR2(580.0f, 600.0f),
                        D3DXVECTOR2(560.0f, 600.0f)});
    CSoldier* unit = AddUnit(own, D3DXVECTOR3(520.0f, 500.0f, 0.0f), u"TestSoldier");
    CProbeAI* ai = GiveAI(unit);
    D3DXVECTOR2 point;
    ASSERT_TRUE(ai->FindFleePoint(D3DXVECTOR2(500.0f, 500.0f), 500.0f, point, true));
    // The distance of 125 is kept and measured from the threat, not from the unit: (500, 500) +
    // 125 x (0, -1) = (500, 375).
    EXPECT_NEAR(point.x, 500.0f, 1e-3f);
    EXPECT_NEAR(point.y, 375.0f, 1e-3f);
}

// BuildVoiceLine is static and works on texts alone, so this test needs no battle and no unit.
TEST(SoldierAIBaseVoiceTest, VoiceLineKeysAndPaths)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* key;
        const char16_t* textKey;
        const char16_t* voiceFile;
    };
    // The folder is what follows the first underscore: a_b_c goes to b_c, and a name without an
    // underscore is its own folder. The text key is the same path with dots for the backslashes.
    // In the last row the key and the text key are still built, and only the voice file comes back
    // empty.
    const Case cases[] = {
        {u"orc_taunt1", u"General\\taunt1\\orc_taunt1", u"SimplifiedConversation.General.taunt1.orc_taunt1",
         u"Sounds\\Languages\\ENG\\Conversations\\General\\taunt1\\orc_taunt1.wav"},
        {u"growl", u"General\\growl\\growl", u"SimplifiedConversation.General.growl.growl",
         u"Sounds\\Languages\\ENG\\Conversations\\General\\growl\\growl.wav"},
        {u"a_b_c", u"General\\b_c\\a_b_c", u"SimplifiedConversation.General.b_c.a_b_c",
         u"Sounds\\Languages\\ENG\\Conversations\\General\\b_c\\a_b_c.wav"},
        // A unit file's name that leads out of the game's folders plays no voice.
        {u"x_..\\..\\..\\evil", u"General\\..\\..\\..\\evil\\x_..\\..\\..\\evil",
         u"SimplifiedConversation.General..........evil.x_.........evil", u""},
    };
    for (const Case& c : cases)
    {
        C2String key;
        C2String textKey;
        C2String voiceFile;
        CSoldierAIBase::BuildVoiceLine(C2String(c.name), C2String(u"ENG"), key, textKey, voiceFile);
        EXPECT_EQ(AIText(key), std::u16string(c.key));
        EXPECT_EQ(AIText(textKey), std::u16string(c.textKey));
        EXPECT_EQ(AIText(voiceFile), std::u16string(c.voiceFile));
    }
}

TEST_F(SoldierAIBaseTest, VoiceLineIsSentToEveryUserWithTwoUsers)
{
    CSoldierProperties& type = battle.SoldierType(u"Talker");
    // With a single line to choose from, the choice cannot vary between runs.
    type.banters.Add(C2String(u"orc_taunt1"));
    type.TimeBetweenBanters = 5.0f;
    CSoldier* talker = AddUnit(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), u"Talker");
    CProbeAI* ai = GiveAI(talker);
    AddUsers(2);
    // Empties the list of sent messages, so that what the setup sent is not counted below.
    battle.TakeSent();
    ai->BanterTimer() = 0.5f;
    ai->UpdateCombatVoiceLine(0.25f);
    EXPECT_TRUE(battle.TakeSent().empty()) << "the timer still runs";
    // The timer goes from 0.5 to 0.25 and then to exactly 0, which is enough for the line to
    // start.
    ai->UpdateCombatVoiceLine(0.25f);
    const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    // One message serves both users; it is not sent once per user.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), EGCM_START_SENTENCE);
    EXPECT_TRUE(sent[0].reliable);
    // After the message id: int32 unit id, int32 id kind, then the two texts.
    ASSERT_GE(sent[0].bytes.size(), 10u);
    // Puts the four bytes together by hand, lowest first, so the check depends neither on this
    // machine's byte order nor on alignment.
    auto int32At = [&](size_t at) {
        return static_cast<uint32_t>(sent[0].bytes[at] | (sent[0].bytes[at + 1] << 8) | (sent[0].bytes[at + 2] << 16) |
                                     (sent[0].bytes[at + 3] << 24));
    };
    EXPECT_EQ(int32At(2), talker->id);
    EXPECT_EQ(int32At(6), static_cast<uint32_t>(EID_SOLDIER));
    // The next pause is drawn around the type's 5 seconds, from 0.8 to 1.2 times that: 4 up to but
    // not including 6.
    EXPECT_GE(ai->BanterTimer(), 4.0f);
    EXPECT_LT(ai->BanterTimer(), 6.0f);

    // While the line plays the unit says nothing more.
    ASSERT_NE(battle.Battle()->GetSentences(), nullptr);
    EXPECT_NE(ai->SentenceId(), 0u);
    // The timer is run out by force, so the line still playing is the only thing that keeps the
    // unit silent.
    ai->BanterTimer() = 0.0f;
    ai->UpdateCombatVoiceLine(1.0f);
    EXPECT_TRUE(battle.TakeSent().empty());
}
// A unit type that shoots chests beside its target: it aims at an attackable
// chest marked as an AI target that stands closer than 30 to the target.
TEST_F(SoldierAIBaseTest, AChestShooterAimsAtAMarkedChestBesideItsTarget)
{
    TempFolder folder;
    // Crate and Lid carry the mark, Barrel does not. Lid differs from Crate only in that its chest
    // is placed without physics pieces.
    folder.WriteFile("ChestTypes.cfg", "Crate\n{\nAITarget=true\n}\nLid\n{\nAITarget=true\n}\nBarrel\n{\n}\n");
    auto* chestTypes = new CChestPropertiesMap(folder.GamePath(u"ChestTypes.cfg"));
    chestTypes->Load();
    battle.Core()->SetChestPropertiesMap(chestTypes);
    CPlacementChecker* checker = battle.Battle()->GetPlacementChecker();
    ASSERT_NE(checker, nullptr);
    // The physics data of the chests points at this object without owning it, so it is declared
    // out here, where it outlives every chest the test places.
    auto pieces = std::make_unique<C2PhysicsObjectBase>();

    CSoldierProperties& shooterType = battle.SoldierType(u"ChestShooter");
    shooterType = battle.SoldierType(u"melee");
    // Has to come after the copy above, which overwrites the whole type and would wipe the mark.
    shooterType.AITargetChestShooter = true;
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* target = AddUnit(foe, D3DXVECTOR3(300.0f, 300.0f, 0.0f), u"TestSoldier");

    // A chest at the given distance east of the target, registered where units are.
    auto placeChest = [&](const char16_t* type, float distance, bool breakable) {
        C2ObjectData record;
        record.model = C2String(type);
        record.position = D3DXVECTOR2(300.0f + distance, 300.0f);
        record.gold = 10;
        auto chest = std::make_unique<CTreasureChest>(record);
        if (breakable)
        {
            // A chest whose model has physics pieces can be broken, and so attacked.
            S2PhysicsData data;
            data.pObject = pieces.get();
            data.nKind = 2;
            // The link goes by the chest's model id, so the data can be registered only once the
            // chest exists.
            data.nObjectId = static_cast<int32_t>(chest->GetObjectModelId());
            battle.Core()->SetPhysicsData(data);
        }
        checker->UpdateUnit(chest.get());
        // The placement checker was given the bare pointer, while the chest itself belongs to the
        // caller, who also takes it out of the checker.
        return chest;
    };
    // The target of the attack order a new shooter gives when told to attack.
    auto attackedBy = [&]() {
        // A new shooter each time, so that no earlier target or waiting state affects the order.
        CSoldier* shooter = AddUnit(own, D3DXVECTOR3(200.0f, 300.0f, 0.0f), u"ChestShooter");
        CProbeAI* ai = GiveAI(shooter);
        const int32_t logged = battle.Battle()->GetCommandLog().GetCount();
        ai->AttackTarget(target);
        EXPECT_TRUE(ai->Waiting());
        const SBattleCommandLog& log = battle.Battle()->GetCommandLog();
        // Unless exactly one order was added, an empty holder is returned. It matches none of the
        // expected targets, so the comparison at the caller fails.
        if (log.GetCount() != logged + 1)
            return SIDHolder();
        const SBattleCommand& order = *std::prev(log.end());
        EXPECT_EQ(order.Kind, SBattleCommand::KIND_ATTACK);
        EXPECT_EQ(order.UnitId, static_cast<int32_t>(shooter->id));
        return order.Target;
    };

    struct Case
    {
        const char16_t* type;
        float distance;
        bool breakable;
        bool chestAttacked;
    };
    const Case cases[] = {
        {u"Crate", 20.0f, true, true},
        {u"Crate", 29.9f, true, true},
        {u"Crate", 30.0f, true, false}, // closer than 30 only
        {u"Crate", 40.0f, true, false},
        {u"Barrel", 20.0f, true, false}, // a chest type without the mark
        {u"Lid", 20.0f, false, false},    // marked, but it cannot be attacked
    };
    for (const Case& c : cases)
    {
        CBattleFixture::DiscardRenderCommands();
        auto chest = placeChest(c.type, c.distance, c.breakable);
        // Where no chest qualifies, the order must name the target itself: the shooter still
        // attacks and does not stand idle.
        const SIDHolder expected = c.chestAttacked ? SIDHolder(EID_TREASURE_CHEST, chest->id)
                                                   : SIDHolder(EID_SOLDIER, target->id);
        EXPECT_EQ(attackedBy(), expected) << static_cast<int>(&c - cases);
        // Taken out before the chest is destroyed at the end of the round, so the next case finds
        // no chest but its own.
        checker->RemoveUnit(chest.get());
    }

    // A chest gone since it was registered is passed over for the next one.
    auto gone = placeChest(u"Crate", 10.0f, true);
    auto kept = placeChest(u"Crate", 20.0f, true);
    // Destroys the chest while the checker still has it listed. At 10 away it is nearer to the
    // target than the one at 20, yet the order has to name the one that still exists.
    gone.reset();
    EXPECT_EQ(attackedBy(), SIDHolder(EID_TREASURE_CHEST, kept->id));
    checker->RemoveUnit(kept.get());
    CBattleFixture::DiscardRenderCommands();
}
} // namespace
