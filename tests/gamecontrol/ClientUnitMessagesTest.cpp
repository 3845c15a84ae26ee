// The client's unit rows: creating soldiers, commands for unknown soldiers,
// paths on the navigation net and respawns, as the server or this map's realm
// master sends them; cut archives and strangers change nothing.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SliceEffects.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "platform/Clock.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/companion/CCompanion.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace unit_rows_test
{
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMaster = 5;   // another client masters the map
constexpr uint32_t kStranger = 4; // a direct peer that is not the master
// This number ties the messages to the fixture's type map: SetUp registers the grunt properties
// under it, and the create and spawn blocks name it as their unit type. Changing one side alone
// would leave the messages asking for a type the map does not hold.
constexpr uint32_t kGruntType = 0x47524E54;

// Turns a fixed-layout message into the bytes that arrive. The record is a local of this function,
// so its bytes are copied into the returned vector rather than pointed at.
template <class RECORD> Bytes Of(const RECORD& message)
{
    const auto record = message.ToRecord();
    return Bytes(record.Data(), record.Data() + record.Size());
}

// Packs an archive behind its message id. The packed array is heap memory owned here, so the
// unique_ptr frees it once its bytes are copied; the length comes back through the out parameter
// and is needed to know where the copy ends.
Bytes ArchiveBlock(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return Bytes(block.get(), block.get() + length);
}

// CREATE_SOLDIER of a grunt of the player at a point, with health, flags and effects.
Bytes CreateSoldier(uint16_t id, uint16_t player, const D3DXVECTOR2& at, float health,
                    const std::vector<uint8_t>& flags, A2Array<SGameSliceEffect> effects = {})
{
    // The values go in by position and width, with no names beside them, so the order of these
    // writes is the message layout. A field added to the message needs its write at the same place
    // here, or what follows it is read from the wrong bytes.
    C2Archive archive;
    archive.WriteInt16(id);
    archive.WriteInt32(kGruntType);
    archive.WriteInt16(player);
    archive.WriteVector2(at);                      // position
    archive.WriteVector2(D3DXVECTOR2(0.0f, 1.0f)); // direction
    archive.WriteVector2(at);                      // destination
    archive.WriteVector2(D3DXVECTOR2(0.0f, 0.0f)); // direct move
    archive.WriteInt32(0);                         // path
    archive.WriteBool(false);
    archive.WriteInt32(40); // base maximum health
    archive.WriteFloat(health);
    archive.WriteInt32(0); // animation type
    archive.WriteInt32(0); // frame
    archive.WriteBool(false);
    archive.WriteBool(false);
    archive.WriteBool(false);
    archive.WriteInt32(-1);
    // A default-built command fills the command's place in the layout; it cannot simply be left
    // out, because the flag count comes right behind it.
    SBattleCommand none;
    none.Serialize(archive);
    // The count goes first, then one byte for each flag that is on. Flags are listed by number, so
    // {GHOST, HOLD} writes a count of 2 and two bytes, and a flag missing from the list is
    // expected to be off.
    archive.WriteInt32(static_cast<int32_t>(flags.size()));
    for (uint8_t flag : flags)
        archive.WriteInt8(flag);
    archive.WriteInt32(24); // AI type
    archive.WriteInt32(0);
    archive.WriteInt32(0); // modifiers
    gamedata::SerializeList(archive, effects, SGameSliceEffect::kMinArchiveBytes);
    return ArchiveBlock(EGCM_CREATE_SOLDIER, archive);
}

// The block starts with the two-byte id and the four-byte stamp, so the position where the unit
// was seen begins at byte 6. The test with numbers that are not finite overwrites that offset
// directly and depends on this order. The seen position (10, 20) and the ordered point (30, 40)
// differ so that a test can tell which of them reached the client's record.
Bytes SoldierCommand(uint32_t stamp, uint16_t unit)
{
    C2Archive archive;
    archive.WriteInt32(stamp);
    archive.WriteVector2(D3DXVECTOR2(10.0f, 20.0f));
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.UnitId = unit;
    move.Point = D3DXVECTOR2(30.0f, 40.0f);
    move.Serialize(archive);
    return ArchiveBlock(EGCM_SOLDIER_COMMAND, archive);
}

// Builds a path order for a soldier or a critter, since the holder carries the kind as well as the
// id. The holder is copied and the points and path are taken by value because the serializing
// calls work on objects they may change.
Bytes RefreshPath(const SIDHolder& unit, uint32_t stamp, SQuadNetPointIndex start, SQuadNetPointIndex target,
                  A2Array<SQuadNetPointIndex> path)
{
    C2Archive archive;
    SIDHolder holder = unit;
    archive.SerializeID(holder);
    archive.WriteInt32(stamp);
    start.Serialize(archive);
    target.Serialize(archive);
    path.Serialize(archive);
    return ArchiveBlock(EGCM_SOLDIER_REFRESH_PATH, archive);
}

// Sets up a client without a local hero on a map mastered by another client, with one enemy player
// to own the test's soldiers. Tests feed it finished blocks through Receive and then look at the
// entities, at the client's bookkeeping and at what the recording network was asked to send.
class ClientUnitMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* unit = new CUnitProperties();
        unit->name = u"grunt";
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        soldier->HP = 40;
        soldier->HPMax = 40;
        // The null pointers leave out the remaining property parts, as the grunt needs just the
        // unit and soldier ones. The 40 health points set above match the base maximum that
        // CreateSoldier sends.
        types.objects.Set(kGruntType, new CUnitSoldierHeroProperties(unit, soldier, nullptr, nullptr));
        battle.Entities()->m_SoldierPropertiesMap = &types;
        // Tests that need a local hero call PlayAsLocalUser again later and replace this pointer,
        // so code in such a test must use the control returned last.
        control = battle.PlayAsLocalUser(nullptr);
        control->SetNetwork(&network);
        control->SetRealmMasterId(kMaster);
        // Marks the realm master as directly reachable. The request for a missing soldier is
        // therefore expected as a SendToPeer to user 5 and not as a Send through the server.
        network.connected.insert(kMaster);
        foes = battle.AddPlayer(true);
    }
    void TearDown() override
    {
        // The type map is a member of the fixture and was only lent to the entity manager, so the
        // pointer is taken back before the members are destroyed.
        battle.Entities()->m_SoldierPropertiesMap = nullptr;
        platform::SetClockSource(nullptr); // a test's still clock
        CGraphicsCoreThread::DiscardQueue();  // what created effects asked to draw
    }

    // Delivers a block as if it had just come from that user, with sender 0 standing for the
    // server. The id is the block's first two bytes, so the same entry point serves fixed records
    // and archives alike.
    void Receive(uint32_t sender, const Bytes& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }
    int32_t SoldierCount() const { return battle.Entities()->GetSoldiers().GetCount(); }

    // Members are destroyed in reverse order, so the type map and the network declared here
    // outlive the battle whose objects point at them. Moving them below the battle would turn that
    // round.
    CSoldierPropertiesMap types{C2String()};
    CRecordingNetwork network;
    CBattleFixture battle;
    CClientGameControl* control = nullptr;
    CPlayer* foes = nullptr;
};

TEST_F(ClientUnitMessagesTest, CreateSoldierMakesTheStatedSoldierOnlyForANewIdFromTheServerOrTheMaster)
{
    // This soldier supplies the id for the last case. That message states another place (500, 400)
    // and a health of 7, so the two checks after the loop would catch a create message that
    // overwrote the existing soldier.
    CSoldier* standing = battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const float standingHealth = standing->GetHealth();
    struct SCase
    {
        const char* what;
        uint32_t sender;
        uint16_t id;
        bool created;
    } cases[] = {
        {"the server, a new id", 0, 300, true},
        {"the realm master, a new id", kMaster, 301, true},
        {"a direct peer that is not the master", kStranger, 302, false},
        {"an id that exists reads nothing more", 0, static_cast<uint16_t>(standing->id), false},
    };
    for (const SCase& c : cases)
    {
        const int32_t before = SoldierCount();
        // A refused message must not count as a change of the world either, so the time of the
        // last change is kept to compare with.
        const uint32_t stamp = control->GetLastWorldChangeTime();
        Receive(c.sender, CreateSoldier(c.id, static_cast<uint16_t>(foes->id), D3DXVECTOR2(500.0f, 400.0f), 7.0f,
                                        {SOLDIERFLAG_GHOST, SOLDIERFLAG_HOLD}));
        EXPECT_EQ(SoldierCount(), before + (c.created ? 1 : 0)) << c.what;
        CSoldier* soldier = battle.Entities()->GetSoldier(c.id);
        // A refused case cannot be checked by a null soldier: for the id that already exists the
        // lookup finds the standing one. The unchanged count and change time are what show the
        // refusal, and the checks of the new soldier's values are skipped.
        if (!c.created)
        {
            EXPECT_EQ(control->GetLastWorldChangeTime(), stamp) << c.what;
            continue;
        }
        ASSERT_NE(soldier, nullptr) << c.what;
        EXPECT_EQ(soldier->GetPlayer(), foes) << c.what;
        EXPECT_EQ(soldier->GetPosition(), D3DXVECTOR3(500.0f, 400.0f, 0.0f)) << c.what;
        EXPECT_EQ(soldier->GetHealth(), 7.0f) << c.what;
        EXPECT_EQ(soldier->GetBaseMaxHealth(), 40) << c.what;
        // Goes through the whole flag range, not just the two that were sent, so a flag switched
        // on by mistake, for instance by reading the count as a flag, fails too.
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
            EXPECT_EQ(soldier->GetFlag(flag).on, flag == SOLDIERFLAG_GHOST || flag == SOLDIERFLAG_HOLD)
                << c.what << ", flag " << flag;
    }
    EXPECT_EQ(standing->GetPosition(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(standing->GetHealth(), standingHealth);
}

TEST_F(ClientUnitMessagesTest, ACreatedSoldierTakesTheEffectsItWasSentWith)
{
    A2Array<SGameSliceEffect> effects;
    // The id 77 and the effect number 4242 differ so that swapped fields show up. The effects are
    // then collected from the soldier itself, which proves that they were applied and not merely
    // read.
    SGameSliceEffect& glow = effects.AddInPlace();
    glow.m_Id = 77;
    glow.m_Effect = 4242;
    glow.m_Duration = 2000.0f;
    Receive(0, CreateSoldier(310, static_cast<uint16_t>(foes->id), D3DXVECTOR2(500.0f, 400.0f), 7.0f, {}, effects));
    CSoldier* soldier = battle.Entities()->GetSoldier(310);
    ASSERT_NE(soldier, nullptr);
    A2Array<SGameSliceEffect> held;
    CollectSliceEffects(soldier, held);
    ASSERT_EQ(held.GetCount(), 1);
    EXPECT_EQ(held[0].m_Id, 77u);
    EXPECT_EQ(held[0].m_Effect, 4242);
}

TEST_F(ClientUnitMessagesTest, TheRealmMasterMovesOnlyTheUnitsOfItsRealm)
{
    CSoldier* guard = battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // Both soldiers belong to the same player, so what sets this one apart is the record of user
    // 4, which names it as companion.
    CSoldier* strayCompanion = battle.AddMelee(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    // User 4 plays on another map: its hero is not held here.
    control->GetUsers()[4].m_HeroId = 900;
    control->GetUsers()[4].m_CompanionId = static_cast<int32_t>(strayCompanion->id);
    struct SCase
    {
        const char* what;
        uint32_t sender;
        CSoldier* unit;
        bool stopped;
    } cases[] = {
        {"the master, a map soldier", kMaster, guard, true},
        {"the master, another user's unit", kMaster, strayCompanion, false},
        {"the server, another user's unit", 0, strayCompanion, true},
    };
    uint32_t stamp = 10;
    for (const SCase& c : cases)
    {
        SGCM_SoldierStop stop;
        // The stamp rises with each case, so no stop is older than the one before it. It also
        // gives the position its x: the cases report 11, 12 and 13, and the refused stop at 12
        // cannot be mistaken for a report left by another case.
        stop.m_Stamp = ++stamp;
        stop.m_UnitId = static_cast<uint16_t>(c.unit->id);
        stop.m_Kind = EID_SOLDIER;
        stop.m_Position = D3DXVECTOR2(static_cast<float>(stamp), 5.0f);
        Receive(c.sender, Of(stop));
        EXPECT_EQ(control->GetSoldierCommand(c.unit->id).m_ReportedPosition == stop.m_Position, c.stopped) << c.what;
    }
}

// SOLDIER_STOP tells where the unit's own machine stopped it: a remote unit
// stands there at once, whatever this copy's replay made of its command (a
// replayed walk ends; any other command goes on from there), while the
// local hero is this machine's to place.
TEST_F(ClientUnitMessagesTest, AStopPlacesARemoteUnitWhereItsMachineStoppedIt)
{
    CPlayer* own = battle.AddPlayer();
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(200.0f, 300.0f, 0.0f));
    // From here on the hero is the local user's unit, which is what the last case relies on. The
    // control is fetched anew because the fixture's one was made without a hero.
    control = battle.PlayAsLocalUser(hero);
    CSoldier* target = battle.AddMelee(foes, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
    struct SCase
    {
        const char* what;
        CSoldier* unit;
        int32_t command;
        bool placed;
        int32_t commandAfter;
    } cases[] = {
        {"a walker", battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f)), SBattleCommand::KIND_MOVE, true,
         SBattleCommand::KIND_LAST},
        {"an attacker", battle.AddMelee(foes, D3DXVECTOR3(150.0f, 100.0f, 0.0f)), SBattleCommand::KIND_ATTACK, true,
         SBattleCommand::KIND_ATTACK},
        {"the local hero", hero, SBattleCommand::KIND_MOVE, false, SBattleCommand::KIND_MOVE},
    };
    uint32_t stamp = 10;
    for (const SCase& c : cases)
    {
        SBattleCommand order(c.command, 0);
        order.UnitId = static_cast<int32_t>(c.unit->id);
        order.Point = D3DXVECTOR2(600.0f, 600.0f);
        if (c.command == SBattleCommand::KIND_ATTACK)
            order.Target = SIDHolder(EID_SOLDIER, target->id);
        c.unit->StartCommand(order, true);
        const D3DXVECTOR3 before = c.unit->GetPosition();
        SGCM_SoldierStop stop;
        stop.m_Stamp = ++stamp;
        stop.m_UnitId = static_cast<uint16_t>(c.unit->id);
        stop.m_Kind = EID_SOLDIER;
        // The stop lies a little off the unit's place, so the walker at (100, 100) must end at
        // (103, 98). No frame runs between the order and this message, so a change of position can
        // come from the stop alone.
        stop.m_Position = D3DXVECTOR2(before.x + 3.0f, before.y - 2.0f);
        Receive(0, Of(stop));
        const D3DXVECTOR3 after = c.unit->GetPosition();
        // The two comparisons together rule out a halfway result: a placed unit stands exactly at
        // the reported point, and the local hero has not moved at all.
        EXPECT_EQ(D3DXVECTOR2(after.x, after.y) == stop.m_Position, c.placed) << c.what;
        EXPECT_EQ(D3DXVECTOR2(after.x, after.y) == D3DXVECTOR2(before.x, before.y), !c.placed) << c.what;
        EXPECT_FALSE(c.unit->IsMoving()) << c.what;
        EXPECT_EQ(c.unit->GetCommand().Kind, c.commandAfter) << c.what;
    }
}

TEST_F(ClientUnitMessagesTest, ACutArchiveChangesNothing)
{
    CSoldier* soldier = battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // These writes follow the layout of the spawn message by hand, as CreateSoldier does for its
    // own message. The ids 400 and 401 belong to no soldier, so a cut block that was still acted
    // on would add one.
    C2Archive spawn;
    spawn.WriteInt16(static_cast<uint16_t>(400));
    spawn.WriteInt32(kGruntType);
    spawn.WriteString(C2String(u"Guard"));
    spawn.WriteVector2(D3DXVECTOR2(50.0f, 50.0f));
    spawn.WriteVector2(D3DXVECTOR2(50.0f, 60.0f));
    spawn.WriteInt16(static_cast<uint16_t>(foes->id));
    spawn.WriteBool(true);
    spawn.WriteInt16(static_cast<uint16_t>(0));
    spawn.WriteInt32(40);
    C2Archive deletion;
    deletion.WriteInt32(1);
    deletion.WriteInt16(static_cast<uint16_t>(soldier->id));
    const Bytes blocks[] = {
        CreateSoldier(401, static_cast<uint16_t>(foes->id), D3DXVECTOR2(1.0f, 2.0f), 5.0f, {SOLDIERFLAG_GHOST}),
        ArchiveBlock(EGCM_SPAWN_SOLDIER, spawn),
        ArchiveBlock(EGCM_DELETE_SOLDIERS, deletion),
        SoldierCommand(10, 999),
        RefreshPath(SIDHolder(EID_SOLDIER, soldier->id), 10, SQuadNetPointIndex(0, 0), SQuadNetPointIndex(0, 5),
                    A2Array<SQuadNetPointIndex>()),
    };
    // Cuts start at 2 bytes, which leaves the id alone and so still reaches the right row, and end
    // two bytes short of the whole: a block of 20 bytes is tried at lengths 2 to 18.
    for (const Bytes& whole : blocks)
        for (size_t length = 2; length + 1 < whole.size(); ++length)
        {
            Receive(0, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            // One soldier stands on the map, so a count of 1 covers both directions: no cut create
            // or spawn added a unit, and no cut deletion removed the standing one.
            ASSERT_EQ(SoldierCount(), 1) << "block " << GetGameMessageBlockId(whole.data(), 2) << " cut at " << length;
        }
    EXPECT_EQ(soldier->GetPosition(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    EXPECT_TRUE(soldier->GetPath().IsEmpty());
    // Unit 999 does not exist, and a complete command for it would make the client request it from
    // the realm. An empty call list thus shows that the cut command was dropped before the unit
    // was looked up for a request.
    EXPECT_TRUE(network.calls.empty()) << "a cut command asks for no soldier";
}

// A number that is not finite anywhere in a block drops the whole block,
// whichever field it sits in: the fixed records refuse it when read, the
// archive rows as they refuse a cut block.
TEST_F(ClientUnitMessagesTest, ANumberThatIsNotFiniteDropsTheWholeBlock)
{
    CSoldier* soldier = battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const uint16_t id = static_cast<uint16_t>(soldier->id);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the blocks built below has one bad number and otherwise plain values, so a block
    // that gets through points to the very field that was not checked. The good values lie away
    // from (100, 100), where a partly applied message would be seen to have moved the soldier.
    SGCM_SoldierTeleport teleport;
    teleport.m_SoldierId = id;
    teleport.m_Target = D3DXVECTOR2(nan, 200.0f);
    SGCM_SoldierActivate activate;
    activate.m_SoldierId = id;
    activate.m_Position = D3DXVECTOR2(300.0f, 200.0f);
    activate.m_Direction = D3DXVECTOR2(0.0f, -inf);
    SGCM_SoldierPull pull;
    pull.m_SoldierId = id;
    pull.m_Position = D3DXVECTOR2(300.0f, 200.0f);
    pull.m_Target = D3DXVECTOR2(310.0f, 200.0f);
    pull.m_Speed = nan;
    SGCM_SoldierThrow thrown;
    thrown.m_SoldierId = id;
    thrown.m_Position = D3DXVECTOR2(300.0f, 200.0f);
    thrown.m_Direction = D3DXVECTOR2(0.0f, 1.0f);
    thrown.m_Force = inf;
    SGCM_SoldierStop stop;
    stop.m_Stamp = 50;
    stop.m_UnitId = id;
    stop.m_Kind = EID_SOLDIER;
    stop.m_Position = D3DXVECTOR2(inf, 200.0f);
    Bytes command = SoldierCommand(60, id);
    std::memcpy(command.data() + 6, &nan, 4); // where the unit was seen
    C2Archive spawn;
    spawn.WriteInt16(static_cast<uint16_t>(400));
    spawn.WriteInt32(kGruntType);
    spawn.WriteString(C2String(u"Guard"));
    spawn.WriteVector2(D3DXVECTOR2(50.0f, nan));
    spawn.WriteVector2(D3DXVECTOR2(50.0f, 60.0f));
    spawn.WriteInt16(static_cast<uint16_t>(foes->id));
    spawn.WriteBool(true);
    spawn.WriteInt16(static_cast<uint16_t>(0));
    spawn.WriteInt32(40);
    struct SCase
    {
        const char* what;
        Bytes block;
    } cases[] = {
        {"a teleport to no number", Of(teleport)},
        {"an activation facing an infinity", Of(activate)},
        {"a pull at no speed", Of(pull)},
        {"a throw of infinite force", Of(thrown)},
        {"a stop at an infinity", Of(stop)},
        {"a command seen at no number", command},
        {"a created soldier of infinite health",
         CreateSoldier(401, static_cast<uint16_t>(foes->id), D3DXVECTOR2(1.0f, 2.0f), inf, {})},
        {"a spawn at no number", ArchiveBlock(EGCM_SPAWN_SOLDIER, spawn)},
    };
    for (const SCase& c : cases)
    {
        Receive(0, c.block);
        EXPECT_EQ(soldier->GetPosition(), D3DXVECTOR3(100.0f, 100.0f, 0.0f)) << c.what;
        EXPECT_EQ(SoldierCount(), 1) << c.what;
    }
    // The blocks must leave no trace in the bookkeeping either. A record without a report holds
    // FLT_MAX, which is finite and passes here, while a stored NaN or infinity would not. The
    // stamps stay 0 although the stop carried 50 and the command 60.
    const SSoldierCommand& record = control->GetSoldierCommand(id);
    EXPECT_TRUE(std::isfinite(record.m_ReportedPosition.x) && std::isfinite(record.m_ReportedPosition.y));
    EXPECT_EQ(control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, id)).m_PositionStamp, 0u);
    EXPECT_EQ(control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, id)).m_CommandStamp, 0u);

    // The same teleport with numbers is taken.
    teleport.m_Target = D3DXVECTOR2(300.0f, 200.0f);
    // This is the counter-check: with the NaN replaced the same record moves the soldier, so the
    // earlier refusal came from the number and not from the sender, the id or the message itself.
    Receive(0, Of(teleport));
    EXPECT_EQ(soldier->GetPosition().x, 300.0f);
}

TEST_F(ClientUnitMessagesTest, ACommandForAMissingSoldierAsksTheRealmForItAndDoesNothingElse)
{
    Receive(0, SoldierCommand(10, 777));
    ASSERT_EQ(network.calls.size(), 1u);
    const CRecordingNetwork::SCall& call = network.calls[0];
    EXPECT_EQ(call.what, "SendToPeer");
    EXPECT_EQ(call.user, kMaster);
    // The request travels inside a realm envelope, so it is unpacked in two steps: first the
    // envelope, then the inner block, whose 8 bytes name soldier 777. The command itself is not
    // kept as a unit: the soldier count stays 0.
    SGCM_MessageToRealm envelope;
    ASSERT_TRUE(ReadMessageToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope));
    SGCM_RequestSoldier request;
    ASSERT_TRUE(SGCM_RequestSoldier::Read(envelope.m_Inner, envelope.m_InnerLength, request));
    EXPECT_EQ(envelope.m_InnerLength, 8u);
    EXPECT_EQ(request.m_SoldierId, 777u);
    EXPECT_EQ(SoldierCount(), 0);
}

TEST_F(ClientUnitMessagesTest, TheFirstCommandAfterATeleportStartsWhereTheSoldierStands)
{
    CSoldier* soldier = battle.AddMelee(foes, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const uint16_t id = static_cast<uint16_t>(soldier->id);
    SGCM_SoldierTeleport teleport;
    teleport.m_SoldierId = id;
    teleport.m_Target = D3DXVECTOR2(300.0f, 200.0f);
    Receive(kMaster, Of(teleport));
    EXPECT_EQ(soldier->GetPosition().x, 300.0f);
    EXPECT_EQ(soldier->GetPosition().y, 200.0f);

    const uint32_t now = control->GetTime();
    // The stamps lie after the current time and rise from one command to the next, so neither
    // command can be taken for one given before the teleport.
    Receive(kMaster, SoldierCommand(now + 1000, id));
    // The record is held by reference, so the checks after the second command read its new state.
    // After the first command both fields still hold FLT_MAX, the value for nothing reported; the
    // second one stores the seen position (10, 20).
    const SSoldierCommand& record = control->GetSoldierCommand(id);
    EXPECT_EQ(record.m_ReportedPosition.x, FLT_MAX) << "the teleport's command";
    EXPECT_EQ(record.m_Destination.x, FLT_MAX) << "the teleport's command";

    Receive(kMaster, SoldierCommand(now + 2000, id));
    EXPECT_EQ(record.m_ReportedPosition, D3DXVECTOR2(10.0f, 20.0f)) << "the next command";
    // The destination is compared with the soldier's own place, not with the ordered point, whose
    // x is 30.
    EXPECT_EQ(record.m_Destination.x, soldier->GetPosition().x) << "the next command";
}

TEST_F(ClientUnitMessagesTest, ARefreshedPathPutsACritterOnItsStartOnlyFromAHundredUnitsAway)
{
    const C2QuadNet* net = battle.Core()->GetQuadNet();
    ASSERT_NE(net, nullptr);
    const SQuadNetPointIndex start(0, 0);
    const SQuadNetPointIndex target(0, 5);
    D3DXVECTOR3 startPoint;
    D3DXVECTOR3 targetPoint;
    ASSERT_TRUE(net->GetPointPosition(start, startPoint));
    ASSERT_TRUE(net->GetPointPosition(target, targetPoint));
    struct SCase
    {
        float away;
        bool putOnStart;
    } cases[] = {{99.0f, false}, {100.0f, true}};
    for (const SCase& c : cases)
    {
        auto* critter = new CCritter(EID_CRITTER);
        battle.Entities()->m_Critters.Set(critter->id, critter);
        // The critter is shifted along x alone, so its distance from the start is the case's
        // number itself. At 99 it keeps its place and at 100 it is put on the start; in both cases
        // it must head for the target, which shows that the message was taken.
        const D3DXVECTOR3 at(startPoint.x + c.away, startPoint.y, startPoint.z);
        critter->SetPosition(at);
        Receive(kMaster,
                RefreshPath(SIDHolder(EID_CRITTER, critter->id), 10, start, target, A2Array<SQuadNetPointIndex>()));
        EXPECT_EQ(critter->GetPosition(), c.putOnStart ? startPoint : at) << c.away << " units away";
        EXPECT_EQ(critter->GetDestination(), targetPoint) << c.away << " units away";
    }
}

TEST_F(ClientUnitMessagesTest, ARespawnInPlaceResurrectsAndForgetsTheUnitsBookkeeping)
{
    // The clock stands still (until the tear-down): the resurrection time is compared exactly.
    platform::SteppedClock clock(60'000'000);
    platform::SetClockSource(&clock);
    CPlayer* own = battle.AddPlayer();
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(200.0f, 300.0f, 0.0f));
    auto* follower = new CCompanion(CHeroProperties(), battle.SoldierType(u"TestHero", true));
    follower->GetOwnUnitProperties().iscompanion = true;
    CHero* companion = battle.PlaceHero(follower, own, D3DXVECTOR3(220.0f, 300.0f, 0.0f));
    control = battle.PlayAsLocalUser(hero);
    // The respawn message carries just a user id, so the companion has to be entered in that
    // user's record to be reached. The hero is the one that dies; the companion stays alive and
    // must have its bookkeeping cleared all the same.
    control->GetUsers().Get(1).m_CompanionId = static_cast<int32_t>(companion->id);
    hero->Die(nullptr, 0);
    ASSERT_FALSE(hero->IsAlive());
    for (CHero* unit : {hero, companion})
    {
        // Both values differ from the cleared state, FLT_MAX for the report and 0 for the stamp,
        // so the checks below cannot pass unless the respawn really reset them.
        control->GetSoldierCommand(unit->id).m_ReportedPosition = D3DXVECTOR2(1.0f, 1.0f);
        control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, unit->id)).m_PositionStamp = 77;
    }
    SGCM_Respawn respawn;
    respawn.m_UserId = 1;
    Receive(0, Of(respawn));

    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(hero->GetPosition(), D3DXVECTOR3(200.0f, 300.0f, 0.0f));
    EXPECT_EQ(companion->GetPosition(), D3DXVECTOR3(220.0f, 300.0f, 0.0f));
    for (CHero* unit : {hero, companion})
    {
        EXPECT_EQ(control->GetSoldierCommand(unit->id).m_ReportedPosition.x, FLT_MAX) << unit->id;
        const SSoldierTimeStamps& stamps = control->GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, unit->id));
        EXPECT_EQ(stamps.m_PositionStamp, 0u) << unit->id;
        EXPECT_EQ(stamps.m_ResurrectionTime, control->GetTime()) << unit->id;
        EXPECT_FALSE(unit->GetFlag(SOLDIERFLAG_INVULNERABLE).on) << "not protected: " << unit->id;
    }
}
} // namespace unit_rows_test
