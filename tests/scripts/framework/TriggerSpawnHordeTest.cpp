// The spawn trigger's ring of units and the horde's waves on a stepped clock:
// where the units stand, whom they belong to, when they come and whom they
// attack.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/framework/CScriptTriggerHorde.h"
#include "scripts/framework/CScriptTriggerSpawn.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A battle with a local player, its enemy and a square trigger around (100, 50).
struct STriggerSpawnMap
{
    // By default user 1 is the only realm user and an enemy player exists. With withEnemy false,
    // `enemy` stays null, so a test that asks for this must not read through it.
    explicit STriggerSpawnMap(const std::vector<uint32_t>& realmUsers = {1}, bool withEnemy = true)
    {
        // The ring test's name "unknown" is not registered here, so that entry of its parameter
        // finds no unit type.
        types.Attach(battle);
        for (const char16_t* name : {u"a", u"b", u"c", u"tankenstein"})
            types.Add(name);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        if (withEnemy)
        {
            enemy = battle.AddPlayer(true);
            CBattleFixture::MakeEnemies(local, enemy);
        }
        battle.BecomeRealmMaster(realmUsers);
        // The corners span 70 to 130 in x and 20 to 80 in y, which puts the centre at (100, 50)
        // and each side 30 away from it. The ring positions expected below depend on these
        // numbers.
        C2TriggerData record;
        record.points.Add(D3DXVECTOR2(70.0f, 20.0f));
        record.points.Add(D3DXVECTOR2(130.0f, 20.0f));
        record.points.Add(D3DXVECTOR2(130.0f, 80.0f));
        record.points.Add(D3DXVECTOR2(70.0f, 80.0f));
        trigger = std::make_unique<CTrigger>(record);
    }
    // Counts only the blocks with the given id. Tests that use it call TakeSent() once before the
    // script runs and drop the result, so that blocks sent during set-up stay out of the count.
    size_t SentOf(uint16_t id)
    {
        size_t count = 0;
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
            count += block.Id() == id ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the trigger goes first, then the battle, and the
    // types the battle was attached to go last. Keep this order when adding members.
    CTestUnitTypes types;
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CPlayer* enemy = nullptr;
    std::unique_ptr<CTrigger> trigger;
};

// Installs a stepped clock for the test's life.
struct SHordeClock
{
    // The start is scaled by 1000 for the clock's constructor, while At() works in milliseconds.
    // The member is built before the body runs, so the address installed is that of a finished
    // clock.
    explicit SHordeClock(int64_t startMs) : clock(startMs * 1000) { platform::SetClockSource(&clock); }
    // The source is reset before the clock member is destroyed, so the platform never holds a
    // pointer to a dead clock.
    ~SHordeClock() { platform::SetClockSource(nullptr); }
    // Takes an absolute time and advances by the difference: At(11000) on a clock that reads 1000
    // steps 10000 ms. Times within a test therefore have to rise.
    void At(int64_t ms) { clock.AdvanceMilliseconds(ms - static_cast<int64_t>(platform::TimeGetTime())); }
    platform::SteppedClock clock;
};
} // namespace

// The slots divide the full circle by the number of names, starting at angle 0 with radius 30. For
// three names slot 1 is at 120 degrees: x = 100 + 30 * cos(120) = 85 and y = 50 + 30 * sin(120) =
// 75.98. Slot 2 at 240 degrees mirrors it to y = 24.02.
TEST(CScriptTriggerSpawn, PlacesTheNamedUnitsInARingFacingTheCentre)
{
    struct Case
    {
        const char16_t* parameter;
        std::vector<D3DXVECTOR2> expected;
    };
    const Case cases[] = {
        {u"a;b;c", {{130.0f, 50.0f}, {85.0f, 75.98f}, {85.0f, 24.02f}}},
        {u"a", {{130.0f, 50.0f}}},
        // The unknown name keeps its slot: a gap at 120 degrees.
        {u"a;unknown;c", {{130.0f, 50.0f}, {85.0f, 24.02f}}},
    };
    for (const Case& row : cases)
    {
        STriggerSpawnMap map;
        CScriptTriggerSpawn script;
        script.Trigger = map.trigger.get();
        script.TriggerParameter = row.parameter;
        // One Update does the whole job: it returns false and leaves the trigger inactive, so no
        // clock is needed here.
        EXPECT_FALSE(script.Update());
        EXPECT_FALSE(map.trigger->IsActive());
        const A2Array<CSoldier*>& units = map.enemy->GetHeroes();
        // The count is asserted because the loop below indexes the units. The cast prints the
        // parameter's address, since a narrow stream has no text output for char16_t strings.
        ASSERT_EQ(static_cast<size_t>(units.GetCount()), row.expected.size()) << static_cast<const void*>(row.parameter);
        for (size_t i = 0; i < row.expected.size(); ++i)
        {
            const D3DXVECTOR3 at = units[static_cast<int32_t>(i)]->GetPosition();
            EXPECT_NEAR(at.x, row.expected[i].x, 0.01f) << i;
            EXPECT_NEAR(at.y, row.expected[i].y, 0.01f) << i;
            EXPECT_EQ(at.z, 0.0f);
            const D3DXVECTOR3 facing = units[static_cast<int32_t>(i)]->GetDirection();
            // Dividing by the distance to the centre gives the expected unit vector. The unit at
            // (130, 50) is 30 away and faces (-1, 0).
            const float length = std::hypot(100.0f - at.x, 50.0f - at.y);
            EXPECT_NEAR(facing.x, (100.0f - at.x) / length, 1e-4f) << i;
            EXPECT_NEAR(facing.y, (50.0f - at.y) / length, 1e-4f) << i;
            EXPECT_EQ(units[static_cast<int32_t>(i)]->GetBaseMaxHealth(), 30) << "initialised from its type";
        }
    }
}

TEST(CScriptTriggerSpawn, LoadsEachNewModelOnce)
{
    STriggerSpawnMap map;
    // Drops the commands queued during set-up, so that only loads caused by the script are
    // counted.
    CBattleFixture::DiscardRenderCommands();
    CScriptTriggerSpawn script;
    script.Trigger = map.trigger.get();
    script.TriggerParameter = u"a;b;a";
    script.Update();
    EXPECT_EQ(map.enemy->GetHeroes().GetCount(), 3);
    int32_t loads = 0;
    // The cast yields null for other kinds of command, which then add nothing. Three units come
    // from "a;b;a", but the repeated "a" needs no second load, hence 2.
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        loads += dynamic_cast<const CCTID_RC_LoadSoldier*>(command.get()) != nullptr ? 1 : 0;
    EXPECT_EQ(loads, 2);
}

TEST(CScriptTriggerSpawn, TellsTheOtherUsersOfEachUnitAndNeedsAnEnemyPlayer)
{
    {
        // User 2 is the other user to be told. Two names make two units, and each unit gets one
        // spawn block.
        STriggerSpawnMap map({1, 2});
        map.battle.TakeSent();
        CScriptTriggerSpawn script;
        script.Trigger = map.trigger.get();
        script.TriggerParameter = u"a;b";
        script.Update();
        EXPECT_EQ(map.SentOf(EGCM_SPAWN_SOLDIER), 2u);
    }
    {
        // Without an enemy player the script still ends and switches the trigger off, but it
        // creates no unit and sends nothing. The soldier count is compared with the one taken
        // before the run.
        STriggerSpawnMap map({1, 2}, false);
        map.battle.TakeSent();
        const int32_t before = map.battle.Entities()->m_Soldiers.GetCount();
        CScriptTriggerSpawn script;
        script.Trigger = map.trigger.get();
        script.TriggerParameter = u"a;b";
        EXPECT_FALSE(script.Update());
        EXPECT_FALSE(map.trigger->IsActive());
        EXPECT_EQ(map.battle.Entities()->m_Soldiers.GetCount(), before);
        EXPECT_EQ(map.SentOf(EGCM_SPAWN_SOLDIER), 0u);
    }
    {
        // Restored from a save: no trigger, nothing happens.
        STriggerSpawnMap map;
        CScriptTriggerSpawn script;
        script.TriggerParameter = u"a";
        EXPECT_FALSE(script.Update());
        EXPECT_EQ(map.enemy->GetHeroes().GetCount(), 0);
    }
}

TEST(CScriptTriggerHorde, ReleasesItsWavesTenSecondsApartAgainstTheTarget)
{
    struct Step
    {
        int64_t ms;
        int32_t units;
        bool goesOn;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // The first Update releases six units, and the ticks 10 and 20 seconds later add three each: 6
    // + 3 + 3 = 12. The third tick adds none and ends the script. In the second case the Update at
    // 25000 catches up on two ticks, yet the end still comes at 31000, because ticks count from
    // the start and not from the last Update.
    const Case cases[] = {
        {"every wave", {{1000, 6, true}, {11000, 9, true}, {21000, 12, true}, {31000, 12, false}}},
        {"ticks 1 and 2 at once", {{1000, 6, true}, {25000, 12, true}, {31000, 12, false}}},
    };
    for (const Case& row : cases)
    {
        SHordeClock clock(1000);
        STriggerSpawnMap map;
        CSoldier* hero = map.battle.AddMelee(map.local, D3DXVECTOR3(100.0f, 50.0f, 0.0f));
        // The hero stands at the trigger's centre, and this test of the trigger is what gives the
        // horde its target.
        map.trigger->Test(hero, true);
        CScriptTriggerHorde script;
        script.Trigger = map.trigger.get();
        for (const Step& step : row.steps)
        {
            clock.At(step.ms);
            EXPECT_EQ(script.Update(), step.goesOn) << row.name << " at " << step.ms;
            EXPECT_EQ(map.enemy->GetHeroes().GetCount(), step.units) << row.name << " at " << step.ms;
        }
        EXPECT_FALSE(map.trigger->IsActive());
        ASSERT_EQ(script.GetSpawnTable().GetCount(), 12);
        // Every unit gets one attack order on the hero across all waves, so the log must hold
        // twelve, also when two waves came in one Update.
        int32_t attacks = 0;
        for (const SBattleCommand& command : map.battle.Battle()->GetCommandLog())
            if (command.Kind == SBattleCommand::KIND_ATTACK && command.Target.id == hero->id)
                ++attacks;
        EXPECT_EQ(attacks, 12) << row.name;
        CSoldier* first = map.enemy->GetHeroes()[0];
        EXPECT_NEAR(first->GetPosition().x, -178.70f, 1e-4f);
        EXPECT_NEAR(first->GetDirection().y, -0.19f, 1e-4f);
    }
}

TEST(CScriptTriggerHorde, AGoneTargetGetsNoAttackersAndANumberParameterEndsAtOnce)
{
    for (const bool removed : {false, true})
    {
        SHordeClock clock(1000);
        STriggerSpawnMap map;
        CSoldier* hero = map.battle.AddMelee(map.local, D3DXVECTOR3(100.0f, 50.0f, 0.0f));
        map.trigger->Test(hero, true);
        CScriptTriggerHorde script;
        script.Trigger = map.trigger.get();
        // The first wave comes while the target is still there; only then is it killed or deleted.
        script.Update();
        if (removed)
            map.battle.Entities()->DeleteSoldier(hero);
        else
            hero->Die(nullptr, 0);
        // Counted after the target is gone, so that only commands from the next wave could change
        // it. That wave still arrives, 6 + 3 = 9 units, but without orders.
        const size_t commands = map.battle.Battle()->GetCommandLog().GetCount();
        clock.At(11000);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(map.enemy->GetHeroes().GetCount(), 9);
        EXPECT_EQ(static_cast<size_t>(map.battle.Battle()->GetCommandLog().GetCount()), commands);
    }
    {
        SHordeClock clock(1000);
        STriggerSpawnMap map;
        CScriptTriggerHorde script;
        script.Trigger = map.trigger.get();
        script.TriggerParameter = u"5";
        // With a number as parameter the first Update leaves the spawn table empty and still
        // returns true. The next one, 1 ms later, ends the script without any unit.
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetSpawnTable().GetCount(), 0);
        clock.At(1001);
        EXPECT_FALSE(script.Update());
        EXPECT_EQ(map.enemy->GetHeroes().GetCount(), 0);
    }
}

TEST(CScriptTriggerHorde, TellsTheOtherUsersAndPreloadsItsTypeOnce)
{
    SHordeClock clock(1000);
    STriggerSpawnMap map({1, 2});
    // Empties the record of set-up traffic, leaving the six blocks of the first wave to be
    // collected below.
    map.battle.TakeSent();
    CScriptTriggerHorde script;
    script.Trigger = map.trigger.get();
    script.Update();
    std::vector<CBattleFixture::SSentBlock> spawns;
    for (CBattleFixture::SSentBlock& block : map.battle.TakeSent())
        if (block.Id() == EGCM_SPAWN_SOLDIER)
            spawns.push_back(block);
    ASSERT_EQ(spawns.size(), 6u);
    // The script spawn's layout, read field by field.
    CSoldier* first = map.enemy->GetHeroes()[0];
    C2Archive archive;
    UnpackGameMessageArchive(spawns[0].bytes.data(), static_cast<uint32_t>(spawns[0].bytes.size()), archive);
    // Several starting values, such as "x", 9 and -1, differ from what is expected, so a read that
    // leaves its variable untouched shows up.
    uint16_t unitId = 0;
    uint32_t typeId = 0;
    C2String name(u"x");
    float values[4] = {};
    uint16_t playerId = 0;
    bool hostile = false;
    uint16_t squad = 9;
    int32_t health = -1;
    // The reads must follow the written order and widths exactly. One wrong width would shift
    // every later field, and reading past the end is caught by HasOverrun().
    archive.ReadInt16(unitId);
    archive.ReadInt32(typeId);
    archive.SerializeString(name);
    for (float& value : values)
        archive.ReadFloat(value);
    archive.ReadInt16(playerId);
    archive.ReadBool(hostile);
    archive.ReadInt16(squad);
    archive.ReadInt32(health);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(unitId, first->id);
    EXPECT_EQ(typeId, CTestUnitTypes::Id(u"tankenstein"));
    EXPECT_EQ(name, C2String());
    // The four floats are position x and y, then direction x and y. They are compared exactly
    // because the archive has to carry them unchanged.
    EXPECT_EQ(values[0], -178.70f);
    EXPECT_EQ(values[1], 76.38f);
    EXPECT_EQ(values[2], 0.98f);
    EXPECT_EQ(values[3], -0.19f);
    EXPECT_EQ(playerId, map.enemy->id);
    EXPECT_TRUE(hostile);
    EXPECT_EQ(squad, 0);
    EXPECT_EQ(health, first->GetBaseMaxHealth());

    A2Array<int32_t> types;
    A2Array<C2String> files;
    // The second call with the same arrays must not add the type again.
    script.CollectPreloads(types, files);
    script.CollectPreloads(types, files);
    ASSERT_EQ(types.GetCount(), 1);
    EXPECT_EQ(static_cast<uint32_t>(types[0]), CTestUnitTypes::Id(u"tankenstein"));
    EXPECT_TRUE(files.IsEmpty());
}
