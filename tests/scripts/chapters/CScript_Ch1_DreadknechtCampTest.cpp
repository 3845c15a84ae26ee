// The Dreadknecht camp: the greeting once, the machine opening the cages and
// dropping its essence, and prisoners freed only in a clear camp.
#include "scripts/chapters/CScript_Ch1_DreadknechtCamp.h"

#include "ai/CSoldierAIBase.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

namespace
{
C2TriggerData CampTriggerRecord()
{
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"Dreadknecht_Camp_Banter");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(300, 300)})
        record.points.Add(point);
    return record;
}

class CCampMachineUse : public CInteraction
{
public:
    CCampMachineUse() : CInteraction(EINTERACTION_TYPE(3), 50.0f) {}
    void Interact(CSoldier*) override {}
};
// The camp's point at (600, 600), its working machine at (500, 500) and the
// prisoners' player.
struct SCampLevel
{
    explicit SCampLevel(SideQuestWorld& world) : battle(world.battle.Battle())
    {
        C2DummyData campPoint;
        campPoint.name = C2String(u"Dreadknecht_Camp");
        campPoint.position = D3DXVECTOR2(600.0f, 600.0f);
        map.dummy.Add(campPoint);
        battle->SetMapDescription(&map);
        machine = chapter_objects::AddInteractable(battle, u"aramtermelo", 500.0f, 500.0f);
        machine->SetInteraction(new CCampMachineUse());
        prisoners = world.battle.AddPlayer();
        prisoners->SetName(C2String(u"Vrikolak_fogoly"));
    }
    ~SCampLevel() { battle->SetMapDescription(nullptr); }
    SCampLevel(const SCampLevel&) = delete;
    SCampLevel& operator=(const SCampLevel&) = delete;

    CGLBattleCore* battle;
    C2MapData map;
    CInteractableObject* machine = nullptr;
    CPlayer* prisoners = nullptr;
};
} // namespace

TEST(CScript_Ch1_DreadknechtCamp, TheGreetingDependsOnTheStoryAndComesOnce)
{
    struct Case
    {
        const char16_t* known;
        const char16_t* banter;
    };
    for (const Case& c : {Case{u"Blacksmith_quest_begin", u"This_is_Dreadknecht_Camp"},
                          Case{u"Dreadknecht_Camp_Info", u"This_is_Dreadknecht_Camp"}, Case{nullptr, u"What_is_this_Camp"}})
    {
        SideQuestWorld world({"This_is_Dreadknecht_Camp", "What_is_this_Camp"});
        if (c.known != nullptr)
            world.profile->AddStoryData(C2String(c.known), false, true);
        CTrigger trigger(CampTriggerRecord());
        trigger.Test(world.own, true);
        CScript_Ch1_DreadknechtCamp camp;
        camp.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Dreadknecht_Camp_Banter"), &trigger);
        EXPECT_TRUE(world.BanterAsked(c.banter)) << (c.known != nullptr);
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Dreadknecht_Camp_Banter_Done")));
        world.Banters().FinishAllBanters(false);
        world.Banters().Clear();
        camp.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Dreadknecht_Camp_Banter"), &trigger);
        EXPECT_FALSE(world.Banters().HasRunningBanters()) << "a second entry plays nothing";
    }
}

TEST(CScript_Ch1_DreadknechtCamp, TheMachineOpensTheCagesButPrisonersGoFreeOnlyInAClearCamp)
{
    SideQuestWorld world;
    SCampLevel level(world);
    CInteractableObject* machine = level.machine;
    CPlayer* prisoners = level.prisoners;
    CSoldier* wolf = world.battle.AddSoldier(prisoners, D3DXVECTOR3(620.0f, 600.0f, 0.0f));
    wolf->SetInteraction(chapter_objects::MakeMenu({u"freewolf"}));
    CPlayer* bandits = world.battle.AddPlayer();
    CBattleFixture::MakeEnemies(world.local, bandits);
    CSoldier* guard = world.battle.AddSoldier(bandits, D3DXVECTOR3(650.0f, 600.0f, 0.0f));

    CScript_Ch1_DreadknechtCamp camp;
    camp.Update();
    camp.OnEvent(static_cast<E2Event>(43), world.own->id, static_cast<CActor*>(machine));
    EXPECT_EQ(camp.GetState(), 1);
    EXPECT_EQ(machine->GetInteraction(), nullptr);
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Essence_of_electricity_quest"));
    EXPECT_EQ(drop.m_Value, -1);
    EXPECT_EQ(drop.m_Position[0], 500.0f) << "no loot point: the machine's own place";
    ASSERT_EQ(camp.GetPrisonerIds().GetCount(), 1);

    world.own->SetPosition(D3DXVECTOR3(630.0f, 600.0f, 0.0f));
    if (CSoldierAIBase* ai = wolf->GetAIController())
        ai->SetForcedMoveTarget(false, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
    camp.Update();
    EXPECT_TRUE(chapter_objects::EntryUses().empty()) << "an enemy stands in the camp";
    guard->Die(nullptr, 0);
    camp.Update();
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "freewolf:" + std::to_string(world.own->id));
    EXPECT_EQ(camp.GetState(), 2);
}

// Two heroes beside one prisoner when the camp is clear: it is freed once.
TEST(CScript_Ch1_DreadknechtCamp, TwoHeroesBesideOnePrisonerFreeItOnce)
{
    SideQuestWorld world;
    SCampLevel level(world);
    CSoldier* wolf = world.battle.AddSoldier(level.prisoners, D3DXVECTOR3(620.0f, 600.0f, 0.0f));
    wolf->SetInteraction(chapter_objects::MakeMenu({u"freewolf"}));
    CScript_Ch1_DreadknechtCamp camp;
    camp.Update();
    camp.OnEvent(static_cast<E2Event>(43), world.own->id, static_cast<CActor*>(level.machine));
    ASSERT_EQ(camp.GetState(), 1);
    if (CSoldierAIBase* ai = wolf->GetAIController())
        ai->SetForcedMoveTarget(false, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
    world.own->SetPosition(D3DXVECTOR3(630.0f, 600.0f, 0.0f));
    world.second->SetPosition(D3DXVECTOR3(625.0f, 605.0f, 0.0f));
    camp.Update();
    EXPECT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(camp.GetState(), 2);
    // A second use of the machine posted in the same frame as the first drops no second essence.
    camp.OnEvent(static_cast<E2Event>(43), world.second->id, static_cast<CActor*>(level.machine));
    EXPECT_EQ(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size(), 1u);
}

TEST(CScript_Ch1_DreadknechtCamp, TheCagesShowTheirEffectsInIndexOrder)
{
    CScript_Ch1_DreadknechtCamp camp;
    const auto& table = camp.GetEffectTable();
    ASSERT_EQ(table.GetCount(), 5);
    EXPECT_TRUE(table[0].objectName == u"aramtermelo");
    EXPECT_EQ(table[0].effectFiles.GetCount(), 1);
    EXPECT_EQ(table[3].effectFiles.GetCount(), 1) << "cage 3: only the cage";
    EXPECT_TRUE(table[3].effectFiles[0] == u"terepek\\villam_ketrecek\\villamketrec_kalitkak.QZE");
    EXPECT_TRUE(table[4].effectFiles[0] == u"terepek\\villam_ketrecek\\villamketrec_ativelo_3.QZE");
    EXPECT_TRUE(table[4].effectFiles[1] == u"terepek\\villam_ketrecek\\villamketrec_kalitkak.QZE");
}

TEST(CScript_Ch1_DreadknechtCamp, WalkingPrisonersWaitEachHeroFreesOneAndNoPrisonerLeftEndsIt)
{
    SideQuestWorld world;
    SCampLevel level(world);
    CInteractableObject* machine = level.machine;
    CPlayer* prisoners = level.prisoners;
    CSoldier* first = world.battle.AddMelee(prisoners, D3DXVECTOR3(620.0f, 600.0f, 0.0f));
    CSoldier* second = world.battle.AddMelee(prisoners, D3DXVECTOR3(820.0f, 600.0f, 0.0f));
    first->SetInteraction(chapter_objects::MakeMenu({u"freewolf"}));
    second->SetInteraction(chapter_objects::MakeMenu({u"freewolf"}));
    for (CSoldier* prisoner : {first, second})
        SetSoldierAI(prisoner, 24);
    world.own->SetPosition(D3DXVECTOR3(630.0f, 600.0f, 0.0f));
    world.second->SetPosition(D3DXVECTOR3(830.0f, 600.0f, 0.0f));

    CScript_Ch1_DreadknechtCamp camp;
    camp.Update();
    camp.OnEvent(static_cast<E2Event>(43), world.own->id, static_cast<CActor*>(machine));
    ASSERT_EQ(camp.GetPrisonerIds().GetCount(), 2);
    ASSERT_NE(first->GetAIController(), nullptr);
    ASSERT_TRUE(first->GetAIController()->HasForcedMoveTarget()) << "the cages open: they walk out";
    camp.Update();
    EXPECT_TRUE(chapter_objects::EntryUses().empty()) << "a prisoner walking out is not freed";

    for (CSoldier* prisoner : {first, second})
        prisoner->GetAIController()->SetForcedMoveTarget(false, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
    camp.Update();
    ASSERT_EQ(chapter_objects::EntryUses().size(), 2u) << "once for each hero beside a prisoner";
    EXPECT_EQ(chapter_objects::EntryUses()[0], "freewolf:" + std::to_string(world.own->id));
    EXPECT_EQ(chapter_objects::EntryUses()[1], "freewolf:" + std::to_string(world.second->id));

    camp.SetState(1);
    for (CSoldier* prisoner : {first, second})
        prisoner->Die(nullptr, 0);
    camp.Update();
    EXPECT_EQ(camp.GetState(), 1) << "the dead are dropped in the walk";
    EXPECT_TRUE(camp.GetPrisonerIds().IsEmpty());
    camp.Update();
    EXPECT_EQ(camp.GetState(), 2) << "no prisoner left";
}
