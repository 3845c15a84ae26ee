// The spider cave: the camera scene from the boss's story data, its skip from
// a user's machine, and the gate guards found gone at the start.
#include "scripts/chapters/CScript_Ch1_Cave.h"

#include "ai/CAISquad.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

TEST(CScript_Ch1_Cave, TheBossStoryDataRunsTheSceneThroughItsFades)
{
    SideQuestWorld world;
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    CScript_Ch1_Cave cave;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 1);
    cave.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"some_other_story"), nullptr);
    EXPECT_EQ(cave.GetState(), 1);
    cave.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"spider_boss_camera2"), nullptr);
    EXPECT_EQ(cave.GetState(), 2);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->owner, &cave);
    ASSERT_EQ(window->fades.size(), 1u);
    EXPECT_EQ(window->fades[0], std::make_pair(1, 500.0f));
    cave.Update();
    EXPECT_EQ(cave.GetState(), 2) << "the fade runs";
    window->fadeMode = 0;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 4) << "no camera path file: on to the last fade at once";
    window->fadeMode = 0;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 5);
    EXPECT_FALSE(window->IsVisible());
}

TEST(CScript_Ch1_Cave, GateGuardsMissingAtTheStartCountAsBeaten)
{
    struct Case
    {
        bool squadThere;
        bool beaten;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        SideQuestWorld world;
        if (c.squadThere)
        {
            CAISquad* squad = world.battle.Entities()->CreateSquad();
            squad->SetName(C2String(u"gate_guard"));
        }
        CScript_Ch1_Cave cave;
        cave.Update();
        EXPECT_EQ(cave.AreGateGuardsBeaten(), c.beaten) << c.squadThere;
    }
}

TEST(CScript_Ch1_Cave, AUsersSkipIsDecidedByTheRealmMasterInTheCameraStateOnly)
{
    SideQuestWorld world;
    auto* cave = static_cast<CScript_Ch1_Cave*>(world.Module().CreateScript(2026));
    ASSERT_NE(cave, nullptr);
    EXPECT_FALSE(cave->SkipCutscene()) << "no scene runs";
    world.FromUser(2, ScriptBlock(2026, u"SkipCutscene", {}));
    EXPECT_EQ(cave->GetState(), 0);
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 3);
    cave->LoadState(record);
    world.FromUser(2, ScriptBlock(2026, u"SkipCutscene", {}));
    EXPECT_EQ(cave->GetState(), 4);
}
