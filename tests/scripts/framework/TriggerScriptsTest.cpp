// The simple trigger scripts on a battle: the trap's poison, the teleport's
// second of light, the map change and the story data.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/framework/CScriptTriggerAddStoryData.h"
#include "scripts/framework/CScriptTriggerChangeMap.h"
#include "scripts/framework/CScriptTriggerTeleport.h"
#include "scripts/framework/CScriptTriggerTrap.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A square trigger around (50, 50) holding the soldier it was tested with.
C2TriggerData TriggerSquareRecord()
{
    // The record starts active, because several tests read IsActive() afterwards to tell whether a
    // script has switched the trigger off.
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"Gate");
    // The corners run in order around the square, so each neighbouring pair is an edge and (50,
    // 50) lies in the middle.
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(100, 0), D3DXVECTOR2(100, 100), D3DXVECTOR2(0, 100)})
        record.points.Add(point);
    return record;
}

// A ready battle for one script run: the local user is realm master, and one living soldier stands
// inside the trigger. A script switches the trigger off or moves the soldier, so each run needs a
// new world. Members are destroyed in reverse order, so the trigger goes before the battle.
struct STriggerWorld
{
    // Trigger scripts run on the realm master only.
    STriggerWorld() : trigger(TriggerSquareRecord())
    {
        battle.UseOpenNet(20, 20, 50.0f);
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        soldier = battle.AddSoldier(local, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        // The strongest trap in these tests takes 25 of the 100 points, so the soldier ends at 75
        // and the measured loss is not cut short at zero.
        soldier->SetBaseMaxHealth(100);
        soldier->SetHealth(100.0f);
        soldier->SetActivated(true);
        // This must follow the placing and activation of the soldier. The scripts are given just
        // the trigger and a text, so the trigger is their way to the unit.
        trigger.Test(soldier, true);
        // Commands posted while the world was built are dropped, so the first TakeEffectPlays()
        // returns only what the script caused.
        CBattleFixture::DiscardRenderCommands();
    }
    // The effect ids of the one-instance plays posted since the last call.
    std::vector<int32_t> TakeEffectPlays()
    {
        std::vector<int32_t> plays;
        // Taking the commands empties the queue. Commands of other kinds fail the cast and are
        // left out, but they are consumed as well.
        for (const auto& command : CBattleFixture::TakeRenderCommands())
            if (auto* instances = dynamic_cast<CCTID_RC_AddEffectInstances*>(command.get()))
            {
                int32_t effect = 0, value = 0, value2 = 0;
                A2Array<uint32_t> ids;
                A2Array<D3DXMATRIX> transforms;
                instances->GetData(effect, value, ids, transforms, value2);
                // A single play carries the value 1, one transform and no ids. These checks do not
                // stop the loop, so the effect is still collected when one of them fails.
                EXPECT_EQ(value, 1);
                EXPECT_TRUE(ids.IsEmpty());
                EXPECT_EQ(transforms.GetCount(), 1);
                plays.push_back(effect);
            }
        return plays;
    }

    CBattleFixture battle;
    CPlayer* local = nullptr;
    CSoldier* soldier = nullptr;
    CTrigger trigger;
};

// Play commands carry the effect as an int32_t rather than a file name, so the expected name is
// hashed and cast to the same signed type for the comparison.
int32_t TriggerEffectId(const char16_t* file)
{
    return static_cast<int32_t>(HashName(file));
}
} // namespace

TEST(CScriptTriggerTrap, PoisonsByTheParameterSwitchesTheTriggerOffAndPlaysItsEffect)
{
    struct Case
    {
        const char16_t* parameter;
        float damage;
    };
    // "abc" reads as 0: the trap still goes off, switches the trigger off and plays its effect,
    // but the soldier loses no health.
    const Case cases[] = {{u"25", 25.0f}, {u"abc", 0.0f}};
    for (const Case& row : cases)
    {
        STriggerWorld world;
        const float before = world.soldier->GetHealth();
        CScriptTriggerTrap trap;
        trap.Trigger = &world.trigger;
        trap.TriggerParameter = C2String(row.parameter);
        EXPECT_EQ(trap.GetTypeId(), SCRIPTTYPE_TRIGGER_TRAP);
        EXPECT_EQ(trap.GetSide(), 1);
        // The trap is finished after one update, so the loss of health, the trigger state and the
        // effect can all be checked at once without moving a clock.
        EXPECT_FALSE(trap.Update());
        EXPECT_FLOAT_EQ(before - world.soldier->GetHealth(), row.damage) << row.damage;
        EXPECT_FALSE(world.trigger.IsActive());
        EXPECT_EQ(world.TakeEffectPlays(), std::vector<int32_t>{TriggerEffectId(u"fireball\\impact.qze")});
    }
}

TEST(CScriptTriggerTrap, WithoutTriggerOrSoldierNothingHappens)
{
    STriggerWorld world;
    // This trap is given no trigger at all, while the next one has a trigger that holds no unit.
    CScriptTriggerTrap alone;
    EXPECT_FALSE(alone.Update());
    // Test() is never called on this trigger, so it holds nobody. The parameter is a valid 25,
    // which leaves the missing unit as the only reason for the trap to do nothing. The trap must
    // not be used up either: the trigger stays active.
    CTrigger empty(TriggerSquareRecord());
    CScriptTriggerTrap emptyTrap;
    emptyTrap.Trigger = &empty;
    emptyTrap.TriggerParameter = C2String(u"25");
    EXPECT_FALSE(emptyTrap.Update());
    EXPECT_TRUE(empty.IsActive());
    EXPECT_TRUE(world.TakeEffectPlays().empty());
}

// The teleport waits on the platform clock, so the fixture puts in a clock that moves only when a
// test advances it. TearDown() takes it out again before the member is destroyed; otherwise the
// platform would keep a pointer to a dead clock.
class CScriptTriggerTeleportTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetClockSource(&clock); }
    void TearDown() override { platform::SetClockSource(nullptr); }

    // All dummies share one name and y = 400. Only x differs, 300 for the first and 400 for the
    // second, so the soldier's x tells which dummy was picked.
    static void GiveDummies(STriggerWorld& world, int32_t count)
    {
        C2MapData map;
        for (int32_t i = 0; i < count; ++i)
        {
            C2DummyData dummy;
            dummy.name = C2String(u"Tower_Top");
            dummy.position = D3DXVECTOR2(300.0f + 100.0f * static_cast<float>(i), 400.0f);
            map.dummy.Add(dummy);
        }
        world.battle.Battle()->SetMapDescription(&map);
    }

    platform::SteppedClock clock{1000 * 1000}; // at 1000 ms
};

TEST_F(CScriptTriggerTeleportTest, NoDummyOfTheNameFinishesAndLeavesTheTriggerOn)
{
    STriggerWorld world;
    GiveDummies(world, 1);
    CScriptTriggerTeleport teleport;
    teleport.Trigger = &world.trigger;
    // With no match the script ends in its first update: no unit is remembered, no effect is
    // played and the trigger can still be used.
    teleport.TriggerParameter = C2String(u"Nowhere");
    EXPECT_FALSE(teleport.Update());
    EXPECT_EQ(teleport.TeleportedUnitId, 0);
    EXPECT_TRUE(world.trigger.IsActive());
    EXPECT_TRUE(world.TakeEffectPlays().empty());
}

TEST_F(CScriptTriggerTeleportTest, PicksADummyByStreamZeroAndMovesTheUnitASecondLater)
{
    // Several starting positions in the random stream are tried, so a script that ignored the
    // stream and took a fixed dummy would be caught as soon as the picks differ.
    for (const int32_t position : {0, 1, 2, 7})
    {
        STriggerWorld world;
        GiveDummies(world, 2);
        auto* random = new C2RandomGenerator([]() -> int64_t { return 0; });
        random->SetPosition(0, position);
        world.battle.Core()->SetRandomGenerator(random);
        // A second generator with the same source and position foretells the draw. The script must
        // therefore make exactly this draw, first and on stream 0; an extra draw before it would
        // shift the pick. A pick of 1 gives x = 300 + 100 = 400.
        C2RandomGenerator reference([]() -> int64_t { return 0; });
        reference.SetPosition(0, position);
        const int32_t pick = reference.RandInt(0, 2);
        const float expectedX = 300.0f + 100.0f * static_cast<float>(pick);

        CScriptTriggerTeleport teleport;
        teleport.Trigger = &world.trigger;
        // The dummies are named "Tower_Top", so this spelling also shows that names are matched
        // without regard to case.
        teleport.TriggerParameter = C2String(u"tower_top");
        // The first update chooses the target, remembers the unit by id and plays the opening
        // effect. It returns true to be called again, and the rest of the test depends on that.
        ASSERT_TRUE(teleport.Update());
        EXPECT_EQ(teleport.TeleportedUnitId, static_cast<int32_t>(world.soldier->id));
        EXPECT_EQ(teleport.TargetX, expectedX) << position;
        EXPECT_EQ(teleport.TargetY, 400.0f);
        EXPECT_EQ(world.TakeEffectPlays(), std::vector<int32_t>{TriggerEffectId(u"Teleport\\teleport_be.qze")});

        // The wait is counted from the first update. At 999 ms the script must still be running,
        // with the soldier at x = 50 and no second effect; one more millisecond completes it.
        clock.AdvanceMilliseconds(999);
        EXPECT_TRUE(teleport.Update());
        EXPECT_EQ(world.soldier->GetPosition().x, 50.0f) << "not yet";
        EXPECT_TRUE(world.TakeEffectPlays().empty());

        clock.AdvanceMilliseconds(1);
        EXPECT_FALSE(teleport.Update());
        // A teleport move is carried out as it is given.
        EXPECT_EQ(world.soldier->GetPosition().x, expectedX);
        EXPECT_EQ(world.soldier->GetPosition().y, 400.0f);
        EXPECT_EQ(world.TakeEffectPlays(), std::vector<int32_t>{TriggerEffectId(u"Teleport\\teleport.qze")});
    }
}

TEST_F(CScriptTriggerTeleportTest, AUnitRemovedMeanwhileEndsWithoutTeleport)
{
    STriggerWorld world;
    GiveDummies(world, 1);
    CScriptTriggerTeleport teleport;
    teleport.Trigger = &world.trigger;
    teleport.TriggerParameter = C2String(u"Tower_Top");
    ASSERT_TRUE(teleport.Update());
    // The opening effect is taken out here, so the last check sees only what the second update
    // plays.
    world.TakeEffectPlays();
    // The script holds an id across the wait and has to look the unit up again. From here on
    // world.soldier points to a deleted unit and must not be used.
    world.battle.Entities()->DeleteSoldier(world.soldier);
    clock.AdvanceMilliseconds(1000);
    EXPECT_FALSE(teleport.Update());
    EXPECT_TRUE(world.TakeEffectPlays().empty());
}

TEST_F(CScriptTriggerTeleportTest, TheWaitSurvivesTheClockWrapping)
{
    STriggerWorld world;
    GiveDummies(world, 1);
    // The clock starts at 1000 ms, so this brings it to 4294966795. After 999 ms a 32-bit
    // millisecond count has wrapped to 498, and after one more to 499. The unsigned difference
    // from the start is then exactly 1000, whereas comparing against a stored end time could go
    // wrong.
    clock.AdvanceMilliseconds(static_cast<int64_t>(UINT32_MAX) - 1000 - 500); // 500 ms before the wrap
    CScriptTriggerTeleport teleport;
    teleport.Trigger = &world.trigger;
    teleport.TriggerParameter = C2String(u"Tower_Top");
    ASSERT_TRUE(teleport.Update());
    clock.AdvanceMilliseconds(999);
    EXPECT_TRUE(teleport.Update()) << "past the wrap, still waiting";
    clock.AdvanceMilliseconds(1);
    EXPECT_FALSE(teleport.Update());
    EXPECT_EQ(world.soldier->GetPosition().x, 300.0f);
}

namespace
{
struct SChangeMapCase
{
    const char16_t* name;
    const char16_t* parameter;
    bool realmMaster;
    bool byOtherUser;
    bool pending;          // the local change queued
    const char16_t* map;   // what it carries
    const char16_t* entry;
    int32_t initChangeMaps; // 514 blocks to user 2
};

// Builds the exact bytes expected at the other user: block number, map, entry, two position floats
// and the delay. The order of the writes is the wire format, so a change to the message must be
// repeated here.
std::vector<uint8_t> ChangeMapBlock(const char16_t* map, const char16_t* entry)
{
    C2Archive archive;
    archive.WriteString(C2String(map));
    archive.WriteString(C2String(entry));
    archive.WriteFloat(3.4028235e38f);
    archive.WriteFloat(3.4028235e38f);
    archive.WriteFloat(0.0f);
    // 514 is 0x0202, so both bytes are the same whatever the byte order.
    std::vector<uint8_t> bytes = {0x02, 0x02};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    bytes.insert(bytes.end(), data, data + size);
    return bytes;
}
} // namespace

TEST(CScriptTriggerChangeMap, SendsTheSoldiersUserToTheMapOfTheParameter)
{
    // A change goes to one of two places: the local user's is queued, another user's is sent.
    // Without ';' the local change is still queued, but with an empty map and entry. Paths leading
    // out of the game are refused for both kinds of user, and a client that is not realm master
    // does nothing even for its own hero.
    const SChangeMapCase cases[] = {
        {u"local hero", u"Village;North_Gate", true, false, true, u"Village", u"North_Gate", 0},
        {u"other user's hero", u"Village;North_Gate", true, true, false, u"", u"", 1},
        {u"without ';'", u"Village", true, false, true, u"", u"", 0},
        {u"not the realm master", u"Village;North_Gate", false, false, false, u"", u"", 0},
        {u"a path out of the game", u"..\\..\\etc;North_Gate", true, false, false, u"", u"", 0},
        {u"an absolute path to another user", u"/etc/passwd;x", true, true, false, u"", u"", 0},
    };
    for (const SChangeMapCase& row : cases)
    {
        CRecordingNetwork network;
        network.connected = {2};
        CBattleFixture battle;
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CHero* hero = battle.AddHero(local, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        CClientGameControl* control = nullptr;
        if (row.realmMaster)
            battle.BecomeRealmMaster({1, 2})->SetSendSink(nullptr, nullptr);
        control = battle.Control();
        if (control == nullptr)
        {
            // A client: a game control without a realm.
            control = new CClientGameControl();
            control->SetOwnUserId(1);
            battle.Core()->SetGameControl(control);
        }
        control->SetNetwork(&network);
        // The hero's id in the user list decides whose hero it is, although the hero was created
        // for the local player in every row. User 1 is this machine and leads to a queued change;
        // user 2 leads to a message.
        control->GetUsers().GetOrAdd(row.byOtherUser ? 2 : 1).m_HeroId = static_cast<int32_t>(hero->id);
        CTrigger trigger(TriggerSquareRecord());
        trigger.Test(hero, true);

        CScriptTriggerChangeMap change;
        change.Trigger = &trigger;
        change.TriggerParameter = C2String(row.parameter);
        EXPECT_EQ(change.GetTypeId(), SCRIPTTYPE_TRIGGER_CHANGE_MAP);
        EXPECT_FALSE(change.Update()) << "one update";

        const CClientGameControl::SMapChange* pending = control->GetPendingMapChange();
        // The length of the row's name identifies the row in a failure message; the six names all
        // differ in length.
        ASSERT_EQ(pending != nullptr, row.pending) << C2String(row.name).GetLength();
        if (pending != nullptr)
        {
            EXPECT_EQ(pending->m_Map, C2String(row.map));
            EXPECT_EQ(pending->m_Entry, C2String(row.entry));
            EXPECT_EQ(pending->m_Position, D3DXVECTOR2(3.4028235e38f, 3.4028235e38f));
            EXPECT_EQ(pending->m_Delay, 0.0f);
        }
        const std::vector<CRecordingNetwork::SCall> sent = network.CallsOf("SendToPeer");
        // The change is meant for one user, so it must go out through SendToPeer and never through
        // the general Send.
        EXPECT_TRUE(network.CallsOf("Send").empty());
        ASSERT_EQ(static_cast<int32_t>(sent.size()), row.initChangeMaps);
        if (row.initChangeMaps == 1)
        {
            EXPECT_EQ(sent[0].user, 2u);
            EXPECT_EQ(sent[0].block, ChangeMapBlock(u"Village", u"North_Gate"));
        }
        // The network is detached before the battle is torn down at the end of the row, so the
        // control no longer refers to the recorder.
        control->SetNetwork(nullptr);
    }
}

TEST(CScriptTriggerAddStoryData, AnInteractionSetsTheStoryDataWithoutBanter)
{
    CBattleFixture battle;
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    // This must come before CreateServerControl(), which is called on the control that the realm
    // master has.
    battle.BecomeRealmMaster({1});
    battle.Control()->CreateServerControl();
    auto* profile = battle.UseProfile();

    CScriptTriggerAddStoryData story;
    // No trigger is set, as in an interaction; the parameter alone names the story data.
    story.TriggerParameter = C2String(u"Met_The_Miller");
    EXPECT_EQ(story.GetTypeId(), SCRIPTTYPE_TRIGGER_ADD_STORY_DATA);
    EXPECT_FALSE(story.Update());
    EXPECT_TRUE(profile->HasStoryData(C2String(u"Met_The_Miller")));
}

TEST(CScriptTriggerAddStoryData, ATriggerIsSwitchedOffAndItsStoryDataSet)
{
    STriggerWorld world;
    world.battle.Control()->CreateServerControl();
    // The profile is built by hand here and given an empty game state before the script runs, so
    // the data found later can only come from the update.
    auto* profile = new CCharacterProfile();
    world.battle.Core()->SetProfile(profile);
    profile->SetGameState(new C2GameStateData());

    CScriptTriggerAddStoryData story;
    story.Trigger = &world.trigger;
    story.TriggerParameter = C2String(u"Crossed_The_Gate");
    EXPECT_FALSE(story.Update());
    // With a trigger set, the same single update also switches it off, as the trap does.
    EXPECT_FALSE(world.trigger.IsActive());
    EXPECT_TRUE(profile->HasStoryData(C2String(u"Crossed_The_Gate")));
}
