// The scenario scarecrow's fight: the scene into the fight, the win (hostile
// units die, the boss fight is closed, every entrance opens), the ends
// without the scarecrow or the hero, the waves and their cap, and the saved
// record with its bounds.
#include "scripts/chapters/CScript_Scenario_Scarecrow.h"

#include "ai/CBossfightManager.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/support/BossfightDefinitions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Entrance.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// Runs the scarecrow script through its states 0 to 7: the scene, the fight with its harpy waves
// in state 6 and the win in state 7. SScenScarecrowField sets up what the script looks for, namely
// the spawn dummies, the unit types and a hidden scarecrow of a hostile player, while
// ScenFightRecord gives a saved fight that skips the scene. SetState(6) builds the spawn groups
// from the dummies, Update spawns and reschedules their waves, and SaveState and LoadState carry
// them over to another script.
struct SScenScarecrowField
{
    explicit SScenScarecrowField(SideQuestWorld& world) : world(world), places(world)
    {
        // Each dummy becomes one spawn group in this order, so group 1 stands at x 300. The lower
        // bound of three harpies in the wave test rests on this number too.
        for (float x : {100.0f, 300.0f, 500.0f})
            places.Dummy(u"Harpy_Spawn", x, 900.0f);
        for (const char16_t* type : {u"scarecrow", u"harpy_scarecrow", u"scen3_harpy_scarecrow"})
            world.types.Add(type);
        owner = world.battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(world.local, owner);
        scarecrow = world.battle.AddSoldier(owner, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        scarecrow->SetName(C2String(u"Scarecrow"));
        // Hidden from the start, so that the first Update has to reveal it.
        scarecrow->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
    }
    int32_t Soldiers() const { return world.battle.Entities()->GetSoldiers().GetCount(); }
    SideQuestWorld& world;
    ChapterTwoPlaces places;
    CPlayer* owner = nullptr;
    CSoldier* scarecrow = nullptr;
};

// SpawnHarpies 0 marks the first birth as done, so a script loaded from this record brings only
// waves. The groups are counted but their fields are absent, so loading also has to cope with
// missing values.
C2ScriptData ScenFightRecord(int32_t groupCount)
{
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 6);
    record.ints.Set(C2String(u"SpawnHarpies"), 0);
    record.ints.Set(C2String(u"groupcount"), groupCount);
    return record;
}
} // namespace

TEST(CScript_Scenario_Scarecrow, TheSceneLeadsToTheFightAndTheWinClearsTheMapAndOpensItsEntrances)
{
    SideQuestWorld world;
    SScenScarecrowField field(world);
    CEntranceObject* exit = field.places.Entrance(u"scarecrow_exit", 50.0f, 50.0f);
    exit->SetInteraction(new CInteraction_Entrance(C2String(u"Maps\\next"), 0, false, false, false));
    CPlayer* other = world.battle.AddPlayer();
    CBattleFixture::MakeEnemies(world.local, other);
    // This unit belongs to another player than the scarecrow does, so the win has to go by
    // hostility and not by a single owner.
    CSoldier* hostileWithoutAI = world.battle.AddSoldier(other, D3DXVECTOR3(700.0f, 700.0f, 0.0f));
    CSoldier* friendly = world.battle.AddMelee(world.local, D3DXVECTOR3(60.0f, 60.0f, 0.0f));
    // A boss fight has to be running for the win to close it; the two change messages counted
    // below depend on this.
    LoadTestBossfights(*world.profile->BossfightManager,
                       "Scarecrow\n{\nMap=Field\nStartDummy=start\nScript=stone_idol\n}\n");
    ASSERT_NE(StartTestBossfight(*world.profile->BossfightManager, u"Field"), nullptr);

    std::unique_ptr<CScriptBase> created(CreateScriptOfType(2083));
    ASSERT_NE(created, nullptr);
    auto& script = static_cast<CScript_Scenario_Scarecrow&>(*created);
    EXPECT_EQ(created->GetTypeId(), SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW);
    const int32_t before = field.Soldiers();
    EXPECT_TRUE(script.Update()); // found; not appearing: the eight are born; state 1
    EXPECT_EQ(field.Soldiers() - before, 8);
    EXPECT_FALSE(script.IsBirthPending());
    EXPECT_FALSE(field.scarecrow->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)) << "shown in the scene";
    // No window and no camera path: the scene passes at once.
    for (int32_t i = 0; i < 8 && script.GetState() < 6; ++i)
        EXPECT_TRUE(script.Update());
    // The loop stops after eight Updates, so a scene that stalls fails here instead of hanging the
    // test.
    ASSERT_EQ(script.GetState(), 6);
    ASSERT_EQ(script.GetSpawnGroups().GetCount(), 3);
    EXPECT_EQ(script.GetSpawnGroups()[1].positionX, 300.0f);
    EXPECT_FALSE(exit->IsInteractionEnabled());

    field.scarecrow->Die(nullptr, 0);
    // Cleared after the death, so that the boss fight messages counted below come from the Update
    // that notices it.
    world.network.calls.clear();
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 7);
    EXPECT_FALSE(hostileWithoutAI->IsAlive()) << "every hostile unit, AI or not";
    EXPECT_TRUE(friendly->IsAlive());
    EXPECT_TRUE(exit->IsInteractionEnabled());
    EXPECT_EQ(world.Calls("Send", EGCM_BOSSFIGHT_CHANGE_TASK_STATE).size(), 1u);
    EXPECT_EQ(world.Calls("Send", EGCM_BOSSFIGHT_CHANGE_STATE).size(), 1u);
    // The Update that reaches state 7 still returns true; the script ends one call later.
    EXPECT_FALSE(script.Update()) << "won: the script ends";
}

TEST(CScript_Scenario_Scarecrow, NoScarecrowBeforeTheFightOrNoHeroAtAWaveEndsTheScript)
{
    {
        // The inner scope destroys this world before the second one is built, so the two never
        // exist at the same time.
        SideQuestWorld world;
        CScript_Scenario_Scarecrow script;
        EXPECT_FALSE(script.Update()) << "no scarecrow in state 0";
        EXPECT_EQ(script.GetState(), 0);
    }
    SideQuestWorld world;
    SScenScarecrowField field(world);
    CScript_Scenario_Scarecrow script;
    script.LoadState(ScenFightRecord(0));
    // The record already says state 6 but holds no groups; setting the state is what builds them
    // from the dummies.
    script.SetState(6);
    world.battle.Battle()->SetLocalHeroId(0);
    world.battle.RunUnitFrame(10000.0f);
    EXPECT_FALSE(script.Update()) << "a wave is due and there is no local hero";
}

TEST(CScript_Scenario_Scarecrow, WavesBringOneOrTwoHarpiesAPointAndTwentyFiveLivingAIUnitsOnlyReschedule)
{
    for (const bool crowded : {false, true})
    {
        SideQuestWorld world;
        SScenScarecrowField field(world);
        CScript_Scenario_Scarecrow script;
        script.LoadState(ScenFightRecord(0));
        EXPECT_FALSE(script.IsBirthPending());
        script.SetState(6);
        // Ten seconds is the longest wait between waves, so every group is due at the next Update.
        world.battle.RunUnitFrame(10000.0f);
        int32_t living = 0;
        for (const auto& [id, soldier] : world.battle.Entities()->GetSoldiers())
            living += soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr ? 1 : 0;
        // Fills up to exactly 25 living AI units: with 4 present, i runs from 4 to 24 and adds 21.
        // They belong to the local player, so the cap does not depend on hostility.
        for (int32_t i = living; crowded && i < 25; ++i)
            SetSoldierAI(
                world.battle.AddMelee(world.local, D3DXVECTOR3(50.0f + 10.0f * static_cast<float>(i), 50.0f, 0.0f)),
                24);
        const int32_t before = field.Soldiers();
        EXPECT_TRUE(script.Update());
        const int32_t spawned = field.Soldiers() - before;
        if (crowded)
            EXPECT_EQ(spawned, 0) << "no harpy while 25 AI units live; loaded without the birth";
        else
        {
            EXPECT_GE(spawned, 3) << "three points, one harpy at least each";
            EXPECT_LE(spawned, 6);
            CSoldier* harpy = FindPlayerSoldierByName(C2String(u"scen3_harpy_scarecrow"));
            ASSERT_NE(harpy, nullptr);
            EXPECT_TRUE(harpy->GetPlayer()->IsEnemy(world.local));
            EXPECT_FALSE(harpy->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
        }
        // Checked for both runs, since a crowded field puts the wave off and must not leave it
        // due. At a game time of 12000 the next spawn has to lie between 19000 and 22000.
        const uint32_t now = ScriptGameTimeMs();
        for (const auto& group : script.GetSpawnGroups())
        {
            EXPECT_GE(group.nextSpawn, now + 7000u) << crowded;
            EXPECT_LE(group.nextSpawn, now + 10000u) << crowded;
        }
    }
}

TEST(CScript_Scenario_Scarecrow, TheRecordKeepsTheGroupsAndIsBoundedByTheMap)
{
    SideQuestWorld world;
    SScenScarecrowField field(world);
    CScript_Scenario_Scarecrow script;
    script.SetState(6);
    ASSERT_EQ(script.GetSpawnGroups().GetCount(), 3);
    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    CScript_Scenario_Scarecrow loaded;
    loaded.LoadState(saved);
    EXPECT_EQ(loaded.GetState(), 6);
    // The first script never ran its birth, so the record carries it on as still to come.
    EXPECT_TRUE(loaded.IsBirthPending());
    ASSERT_EQ(loaded.GetSpawnGroups().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loaded.GetSpawnGroups()[i].nextSpawn, script.GetSpawnGroups()[i].nextSpawn);
        EXPECT_EQ(loaded.GetSpawnGroups()[i].positionX, script.GetSpawnGroups()[i].positionX);
        EXPECT_EQ(loaded.GetSpawnGroups()[i].orientationY, script.GetSpawnGroups()[i].orientationY);
    }

    EXPECT_EQ(CScript_Scenario_Scarecrow::MaxSavedGroups(), 3 + 16);
    // A negative count gives no groups, 2 stays 2, and 2147483647 is cut to 3 + 16 = 19, so a
    // damaged count cannot grow the list without bound.
    const struct
    {
        int32_t count;
        int32_t groups;
    } counts[] = {{-5, 0}, {2, 2}, {2147483647, 19}};
    for (const auto& row : counts)
    {
        CScript_Scenario_Scarecrow bounded;
        bounded.LoadState(ScenFightRecord(row.count));
        EXPECT_EQ(bounded.GetSpawnGroups().GetCount(), row.groups) << row.count;
    }
    // Valid states run from 0 to 7, so -1 and 8 are the nearest values outside, and both fall back
    // to 0.
    for (const int32_t state : {-1, 8, 1000})
    {
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), state);
        CScript_Scenario_Scarecrow bad;
        bad.LoadState(record);
        EXPECT_EQ(bad.GetState(), 0) << state;
    }
    // Group 0 gets an infinite x and is dropped, so the saved group 1 ends up at index 0, where
    // the last check reads it.
    C2ScriptData record = ScenFightRecord(2);
    record.floats.Set(C2String(u"group[0].pos.x"), std::numeric_limits<float>::infinity());
    // Taken as it stands, this time would put the wave off for about 23 days of play; loading
    // limits it to now + 10000.
    record.ints.Set(C2String(u"group[1].nextspawn"), 2000000000);
    CScript_Scenario_Scarecrow skipped;
    skipped.LoadState(record);
    ASSERT_EQ(skipped.GetSpawnGroups().GetCount(), 1) << "a group at no place is dropped";
    EXPECT_EQ(skipped.GetSpawnGroups()[0].nextSpawn, ScriptGameTimeMs() + 10000u)
        << "a wave far ahead comes at most one interval from now";
}
