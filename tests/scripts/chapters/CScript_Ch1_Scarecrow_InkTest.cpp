// The ink scarecrow's fight: the spawn groups kept through a save, a saved
// group count bounded by the map, and the groups' spawns.
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"

#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Tests the ink script's fight, its state 6, on a map with three harpy points and a hostile
// soldier named Scarecrow. SetState(6) makes one group for each point with its own next spawn
// time, Update lets the due groups spawn and gives them a new time, and SaveState and LoadState
// carry the groups over. InkFightRecord supplies a saved record of that state, which also serves
// to reach the fight without playing the earlier states. Where the scarecrow matters, an Update
// has to come first, because that is when the script finds and holds it.
struct SInkInkField
{
    explicit SInkInkField(SideQuestWorld& world) : battle(world.battle.Battle())
    {
        for (float x : {100.0f, 300.0f, 500.0f})
        {
            C2DummyData spawn;
            spawn.name = C2String(u"Harpy_Spawn");
            spawn.position = D3DXVECTOR2(x, 900.0f);
            spawn.orient = D3DXVECTOR2(0.0f, -1.0f);
            map.dummy.Add(spawn);
        }
        battle->SetMapDescription(&map);
        world.types.Add(u"scarecrow");
        world.types.Add(u"harpy_scarecrow");
        CPlayer* ink = world.battle.AddPlayer();
        CBattleFixture::MakeEnemies(world.local, ink);
        scarecrow = world.battle.AddSoldier(ink, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        // The script finds the soldier by this name at its first update; once it is held, the name
        // no longer matters, as the renamed case at the end shows.
        scarecrow->SetName(C2String(u"Scarecrow"));
    }
    // The battle holds the address of the member map, so it is reset before the map goes away.
    ~SInkInkField() { battle->SetMapDescription(nullptr); }
    C2MapData map;
    CGLBattleCore* battle;
    CSoldier* scarecrow = nullptr;
};

// Writes the number of groups but no data for any of them, so loading a positive count has to cope
// with keys that are not there.
C2ScriptData InkFightRecord(int32_t groupCount)
{
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 6);
    record.ints.Set(C2String(u"SpawnHarpies"), 0);
    record.ints.Set(C2String(u"groupcount"), groupCount);
    return record;
}
} // namespace

TEST(CScript_Ch1_Scarecrow_Ink, TheFightsGroupsComeBackFromASave)
{
    SideQuestWorld world;
    SInkInkField field(world);
    CScript_Ch1_Scarecrow_Ink ink;
    ink.SetState(6);
    ASSERT_EQ(ink.GetSpawnGroups().GetCount(), 3);
    for (const auto& group : ink.GetSpawnGroups())
    {
        // The groups are made at game time 0, so their first spawns are expected between 7000 and
        // 9999 ms.
        EXPECT_GE(group.nextSpawn, 7000u);
        EXPECT_LT(group.nextSpawn, 10000u);
    }
    C2ScriptData saved;
    EXPECT_TRUE(ink.SaveState(saved));
    CScript_Ch1_Scarecrow_Ink loaded;
    loaded.LoadState(saved);
    // No Update runs after loading: the state and the groups, with time, place and facing, must
    // come from the record alone.
    EXPECT_EQ(loaded.GetState(), 6);
    ASSERT_EQ(loaded.GetSpawnGroups().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loaded.GetSpawnGroups()[i].nextSpawn, ink.GetSpawnGroups()[i].nextSpawn);
        EXPECT_EQ(loaded.GetSpawnGroups()[i].position, ink.GetSpawnGroups()[i].position);
        EXPECT_EQ(loaded.GetSpawnGroups()[i].facing, ink.GetSpawnGroups()[i].facing);
    }
    C2ScriptData again;
    loaded.SaveState(again);
    // A second save must have as many entries as the first, so no key is lost or added by a round
    // of loading and saving.
    EXPECT_EQ(again.ints.GetCount(), saved.ints.GetCount());
    EXPECT_EQ(again.floats.GetCount(), saved.floats.GetCount());
}

TEST(CScript_Ch1_Scarecrow_Ink, ASavedGroupCountIsBoundedAndBadPlacesAreSkipped)
{
    SideQuestWorld world;
    SInkInkField field(world);
    // The limit follows the map: the three harpy points plus 16 make 19.
    EXPECT_EQ(CScript_Ch1_Scarecrow_Ink::MaxSavedGroups(), 3 + 16);
    for (int32_t count : {-5, 2147483647})
    {
        CScript_Ch1_Scarecrow_Ink ink;
        ink.LoadState(InkFightRecord(count));
        // A count of -5 gives no group, while 2147483647 is cut to 19. Groups without saved data
        // are still created, here all 19 of them.
        EXPECT_EQ(ink.GetSpawnGroups().GetCount(), count < 0 ? 0 : 19) << count;
    }
    C2ScriptData record = InkFightRecord(2);
    // A position that is not a number costs group 0 its place in the list, and the loading goes
    // on. Group 1 is kept although most of its values are missing, and it moves up to index 0,
    // where its facing of 0.5 is found.
    record.floats.Set(C2String(u"group[0].pos.x"), std::numeric_limits<float>::quiet_NaN());
    record.floats.Set(C2String(u"group[1].ori.y"), 0.5f);
    CScript_Ch1_Scarecrow_Ink ink;
    ink.LoadState(record);
    ASSERT_EQ(ink.GetSpawnGroups().GetCount(), 1);
    EXPECT_EQ(ink.GetSpawnGroups()[0].facing.y, 0.5f);
}

TEST(CScript_Ch1_Scarecrow_Ink, EachDueGroupBringsOneOrTwoHarpiesAndIsRescheduled)
{
    SideQuestWorld world;
    SInkInkField field(world);
    CScript_Ch1_Scarecrow_Ink ink;
    ink.Update(); // the scarecrow is found; no "Appear": the eight are born
    // Counted after the eight soldiers of the first update are born, so that the difference taken
    // later contains the harpies alone.
    const int32_t before = world.battle.Entities()->GetSoldiers().GetCount();
    ink.LoadState(InkFightRecord(0));
    // The record loaded just before brought no groups; entering state 6 this way builds the three
    // from the map's points.
    ink.SetState(6);
    // The latest first spawn is below 10000 ms, so at this moment all three groups are due at
    // once.
    world.battle.RunUnitFrame(10000.0f);
    ink.Update();
    const int32_t after = world.battle.Entities()->GetSoldiers().GetCount();
    EXPECT_GE(after - before, 3) << "three groups, at least one harpy each";
    // The upper bound is three groups with two harpies each.
    EXPECT_LE(after - before, 6);
    for (const auto& group : ink.GetSpawnGroups())
        EXPECT_GT(group.nextSpawn, 10000u) << "rescheduled";
}

TEST(CScript_Ch1_Scarecrow_Ink, TwentyFiveLivingAIUnitsLetTheGroupsOnlyReschedule)
{
    SideQuestWorld world;
    SInkInkField field(world);
    CScript_Ch1_Scarecrow_Ink ink;
    ink.Update(); // the eight are born
    ink.LoadState(InkFightRecord(0));
    ink.SetState(6);
    world.battle.RunUnitFrame(10000.0f);
    int32_t living = 0;
    // Counts only the living soldiers that have an AI controller; units without one do not fill
    // the limit.
    for (const auto& [id, soldier] : world.battle.Entities()->GetSoldiers())
        living += soldier != nullptr && soldier->IsAlive() && soldier->GetAIController() != nullptr ? 1 : 0;
    // Fills up to exactly 25, however many there were: if 9 are living, i runs from 9 to 24 and
    // adds 16. Each new unit gets an AI, since it would not count otherwise.
    for (int32_t i = living; i < 25; ++i)
        SetSoldierAI(world.battle.AddMelee(world.local, D3DXVECTOR3(50.0f + 10.0f * static_cast<float>(i), 50.0f, 0.0f)),
                     24);
    // Taken after the filling, so the added units do not show up as a difference.
    const int32_t before = world.battle.Entities()->GetSoldiers().GetCount();
    ink.Update();
    EXPECT_EQ(world.battle.Entities()->GetSoldiers().GetCount(), before) << "no harpy while 25 AI units live";
    // The groups must get a new time even when nothing may spawn; a group left due would try again
    // at the very next update.
    for (const auto& group : ink.GetSpawnGroups())
        EXPECT_GT(group.nextSpawn, 10000u) << "rescheduled all the same";
}

// The fight ends the update after its scarecrow dies or leaves the registry,
// also when other soldiers came and went meanwhile; a renamed scarecrow is
// still the one held.
TEST(CScript_Ch1_Scarecrow_Ink, TheFightEndsOnceTheHeldScarecrowDiesOrLeaves)
{
    // Renamed is the counter-case: the fight has to go on there, while the other two end it.
    enum class EEnd { Dies, Leaves, Renamed };
    for (EEnd end : {EEnd::Dies, EEnd::Leaves, EEnd::Renamed})
    {
        SideQuestWorld world;
        SInkInkField field(world);
        CScript_Ch1_Scarecrow_Ink ink;
        EXPECT_TRUE(ink.Update()); // the scarecrow is found and held
        ink.LoadState(InkFightRecord(0));
        ink.SetState(6);
        EXPECT_TRUE(ink.Update());
        EXPECT_EQ(ink.GetState(), 6);
        // This soldier enters and leaves the registry while the fight runs. The script must not
        // take a change in the registry for the loss of its scarecrow.
        CSoldier* passer = world.battle.AddSoldier(world.local, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        world.battle.Entities()->DeleteSoldier(passer);
        EXPECT_TRUE(ink.Update());
        EXPECT_EQ(ink.GetState(), 6) << "others coming and going";
        switch (end)
        {
        case EEnd::Dies: field.scarecrow->Die(nullptr, 0); break;
        case EEnd::Leaves: world.battle.Entities()->DeleteSoldier(field.scarecrow); break;
        case EEnd::Renamed: field.scarecrow->SetName(C2String(u"Straw man")); break;
        }
        // Update returns true even when the fight ends here: the script itself goes on, and only
        // its state moves from 6 to 7.
        EXPECT_TRUE(ink.Update());
        EXPECT_EQ(ink.GetState(), end == EEnd::Renamed ? 6 : 7) << static_cast<int>(end);
    }
}
