// The priest: the scene from its story data, the skip only during the
// conversation, and the priest turning hostile at the end.
#include "scripts/chapters/CScript_Ch1_DealWithThePriest.h"

#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
void PriestStart(SideQuestWorld& world, CScript_Ch1_DealWithThePriest& priest)
{
    world.profile->AddStoryData(C2String(u"deal_with_priest_start"), false, true);
    priest.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"deal_with_priest_start"), nullptr);
}
} // namespace

TEST(CScript_Ch1_DealWithThePriest, EscapeIsTakenOnlyDuringTheConversation)
{
    struct Case
    {
        int32_t state;
        bool consumed;
        int32_t after;
    };
    for (const Case& c : {Case{0, false, 0}, Case{1, false, 1}, Case{2, true, 3}, Case{3, false, 3}, Case{4, false, 4}})
    {
        SideQuestWorld world({"Ch1_DealWithThePriest"});
        CScript_Ch1_DealWithThePriest priest;
        if (c.state == 2)
        {
            PriestStart(world, priest);
            ASSERT_TRUE(world.BanterAsked(u"Ch1_DealWithThePriest"));
        }
        else
        {
            C2ScriptData record;
            record.ints.Set(C2String(u"ScriptState"), c.state);
            priest.LoadState(record);
        }
        EXPECT_EQ(priest.SkipCutscene(), c.consumed) << c.state;
        EXPECT_EQ(priest.GetState(), c.after) << c.state;
    }
}

TEST(CScript_Ch1_DealWithThePriest, TheSceneOpensAndClosesAndThePriestTurnsHostile)
{
    SideQuestWorld world({"Ch1_DealWithThePriest"});
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    CPlayer* village = world.battle.AddPlayer();
    CSoldier* priestUnit = world.battle.AddSoldier(village, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    priestUnit->SetName(C2String(u"Village_Priest_B"));
    CScript_Ch1_DealWithThePriest priest;
    EXPECT_TRUE(priest.Update());
    EXPECT_EQ(priest.GetState(), 1);
    PriestStart(world, priest);
    EXPECT_EQ(priest.GetState(), 2);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"deal_with_priest_start"))) << "it can start the scene again";
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->owner, &priest);
    EXPECT_TRUE(priest.Update()) << "the conversation runs";
    EXPECT_EQ(priest.GetState(), 2);
    world.Banters().FinishAllBanters(false);
    world.Banters().Clear();
    EXPECT_TRUE(priest.Update());
    EXPECT_EQ(priest.GetState(), 3);
    EXPECT_TRUE(priest.Update());
    EXPECT_EQ(priest.GetState(), 4);
    EXPECT_TRUE(world.local->IsEnemyId(village->id));
    EXPECT_TRUE(village->IsEnemyId(world.local->id));
    EXPECT_FALSE(priest.Update()) << "the scene closes and the script ends";
    EXPECT_FALSE(window->IsVisible());
}

TEST(CScript_Ch1_DealWithThePriest, WithoutThePriestTheSceneStillCloses)
{
    SideQuestWorld world;
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    CScript_Ch1_DealWithThePriest priest;
    PriestStart(world, priest);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(priest.Update()) << "no banter runs: 3";
    EXPECT_FALSE(priest.Update());
    EXPECT_FALSE(window->IsVisible());
}

// Loaded in the closing steps, the scene never entered cinematic mode on this
// machine: its end leaves another script's cinematic mode alone.
TEST(CScript_Ch1_DealWithThePriest, AnEndAfterALoadLeavesNoCinematicModeItDidNotEnter)
{
    for (int32_t state : {3, 4})
    {
        SideQuestWorld world;
        world.battle.Battle()->SetCinematicMode(true, true, false); // another script's scene
        const int32_t cinematic = world.battle.Battle()->GetCinematicCount();
        CScript_Ch1_DealWithThePriest priest;
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), state);
        priest.LoadState(record);
        priest.Update();
        priest.Update();
        EXPECT_EQ(world.battle.Battle()->GetCinematicCount(), cinematic) << state;
    }
}
