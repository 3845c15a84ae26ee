// The cutscene window's skip target against the life of the script it names:
// every script of the factory, made the target as a script's scene makes
// itself, and deleted while the window shows, leaves the window pointing at
// nothing; a realm state that ends a running scene's script does the same.
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"

#include <gtest/gtest.h>

namespace
{
// The scripts that made themselves the target and had no release of their own.
constexpr ESCRIPTTYPEID kOwnTargetScripts[] = {
    SCRIPTTYPE_BATTLE_CH1_CUTSCENE_START,         SCRIPTTYPE_BATTLE_CH1_FROG_STATUE,
    SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST,           SCRIPTTYPE_BATTLE_CH1_CAVE_BOSS,
    SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_BOSSFIGHT, SCRIPTTYPE_BATTLE_CH1_HUNTING_PARTY_BOSSFIGHT,
    SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE,             SCRIPTTYPE_BATTLE_CH3_FINAL_BATTLE,
};
} // namespace

TEST(CutsceneOwnerLifetime, EveryScriptDeletedWhileItsWindowShowsLeavesNoSkipTarget)
{
    SideQuestWorld world;
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    int32_t made = 0;
    for (int32_t typeId = 0; typeId < SCRIPTTYPE_NONE; ++typeId)
    {
        CScriptBase* script = CreateScriptOfType(typeId);
        if (script == nullptr)
            continue;
        ++made;
        OpenScriptCutsceneWindow(script);
        ASSERT_TRUE(window->IsVisible()) << typeId;
        ASSERT_EQ(window->owner, script) << typeId;
        delete script;
        EXPECT_EQ(window->owner, nullptr) << "type " << typeId << " left the window its skip target";
        // Another script's scene keeps its target when some other script goes.
        CScriptBase* shown = CreateScriptOfType(typeId);
        CScriptBase* other = CreateScriptOfType(SCRIPTTYPE_BATTLE_CH1_CAVE);
        OpenScriptCutsceneWindow(shown);
        delete other;
        EXPECT_EQ(window->owner, shown) << typeId;
        delete shown;
        window->Hide();
    }
    EXPECT_GE(made, 100) << "the factory's classes were all tried";
}

TEST(CutsceneOwnerLifetime, ARealmStateThatEndsTheSceneScriptClearsTheSkipTarget)
{
    SideQuestWorld world;
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    for (ESCRIPTTYPEID typeId : kOwnTargetScripts)
    {
        CScriptBase* script = world.Module().CreateScript(typeId);
        ASSERT_NE(script, nullptr) << typeId;
        OpenScriptCutsceneWindow(script);
        A2Array<C2ScriptData> records;
        C2ScriptData ended;
        ended.scriptName = ScriptTypeIdToName(typeId);
        ended.hasState = false;
        records.Add(ended);
        world.Module().ApplyScriptRecords(records, EScriptRecordApply::GameState, nullptr, nullptr);
        EXPECT_EQ(world.Module().FindScript(typeId), nullptr) << typeId;
        EXPECT_EQ(window->owner, nullptr) << "type " << typeId;
        window->Hide();
    }
}
