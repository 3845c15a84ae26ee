// Changes of map: the delay and the queue of one change, the held change,
// a change within the loaded map, the test save written before a change.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/LocalTime.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CWaypointObject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Queues map changes on a client control, steps them with UpdateMapChange in milliseconds and
// reads the outcome from a recording network, the pending change or the hero's position. The
// shared fixture sets up one local player with a hero and a map description with two named points.
// That map enters the level only through LoadMap, which decides whether a change is sent to the
// server or carried out as a teleport. A delay of zero or more runs out, while -1 holds the change
// until it is taken. This point, FLT_MAX twice, means that none was asked for and the entry name
// decides.
const D3DXVECTOR2 kFromEntry(FLT_MAX, FLT_MAX);

// A fixed clock makes the names of the test saves predictable. Hour, minute and second have one
// digit, so the names also show the padding: 3 becomes 03.
platform::LocalTime MapChangeTestTime()
{
    platform::LocalTime time;
    time.year = 2026;
    time.month = 12;
    time.day = 13;
    time.hour = 3;
    time.minute = 7;
    time.second = 9;
    return time;
}

class MapChange : public ::testing::Test
{
protected:
    MapChange()
    {
        // The profile is added only if the core has none, so an existing one is not replaced.
        if (battle.Core()->GetProfile() == nullptr)
            battle.Core()->SetProfile(new CCharacterProfile());
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        // The order of the points matters: the first one added, "start", is where an unknown
        // waypoint leads.
        map.name = u"Millbrook";
        C2DummyData start;
        start.name = u"start";
        start.position = D3DXVECTOR2(700.0f, 300.0f);
        start.orient = D3DXVECTOR2(0.0f, 1.0f);
        map.dummy.Add(start);
        C2DummyData gate;
        gate.name = u"Gate";
        gate.position = D3DXVECTOR2(250.0f, 650.0f);
        gate.orient = D3DXVECTOR2(1.0f, 0.0f);
        map.dummy.Add(gate);
    }
    // The network is declared after the battle and so is destroyed before it. The control must let
    // go of it first, or it would keep a pointer to a dead object.
    ~MapChange() override { control->SetNetwork(nullptr); }

    // The CHANGE_MAP blocks sent to the server since the last call: their map names.
    std::vector<C2String> TakeChangesSent()
    {
        std::vector<C2String> maps;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("Send"))
        {
            // The message id is the first two bytes, low byte first. The size is tested before
            // they are read, so a shorter block is skipped.
            if (call.block.size() < 2 || (call.block[0] | (call.block[1] << 8)) != EGCM_CHANGE_MAP)
                continue;
            C2Archive archive;
            UnpackGameMessageArchive(call.block.data(), static_cast<uint32_t>(call.block.size()), archive);
            C2String name;
            // The map name is the first string of the archive; what follows it is left unread.
            archive.SerializeString(name);
            maps.push_back(name);
        }
        // Forgets every recorded call, not only the map changes, so other calls have to be looked
        // at before this.
        network.calls.clear();
        return maps;
    }

    // The level holds the map, with a waypoint "A" at (1200, 900) facing -y.
    void LoadMap()
    {
        // The level gets the address of the fixture's own map, so the map must stay alive and in
        // place while the level uses it.
        battle.Battle()->SetMapDescription(&map);
        C2WaypointData record;
        // An entry names this waypoint as "Waypoint_A": the prefix, then this id.
        record.instanceid = u"A";
        auto* waypoint = new CWaypointObject(record);
        waypoint->SetPosition(D3DXVECTOR3(1200.0f, 900.0f, 0.0f));
        waypoint->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetWaypoints().Add(waypoint);
    }

    CBattleFixture battle;
    CRecordingNetwork network;
    CPlayer* local = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2MapData map;
};

TEST_F(MapChange, ALaterRequestReplacesAWaitingOneAndRunsItsOwnDelay)
{
    control->ChangeMap(C2String(u"Fields"), C2String(), kFromEntry, 1000.0f);
    control->UpdateMapChange(300.0f);
    control->ChangeMap(C2String(u"Marsh"), C2String(), kFromEntry, 1000.0f);
    control->UpdateMapChange(999.0f);
    EXPECT_TRUE(TakeChangesSent().empty()) << "1299 ms after the first, 999 after the second";
    // 999 + 1 reaches the full 1000 ms, at which the change is due.
    control->UpdateMapChange(1.0f);
    const std::vector<C2String> sent = TakeChangesSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], C2String(u"Marsh"));
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
}

// INIT_CHANGE_MAP's point and delay reach the hero's teleport and the frame
// step: one that is not a finite number drops the block.
TEST_F(MapChange, AChangeOrderWithANumberThatIsNotFiniteIsDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Packs a block as the control receives it. Map, entry, point and delay must be written in
    // exactly this order, because the archive is read back in sequence.
    const auto order = [](const D3DXVECTOR2& point, float delay) {
        C2Archive archive;
        archive.WriteString(C2String(u"Fields"));
        archive.WriteString(C2String());
        archive.WriteVector2(point);
        archive.WriteFloat(delay);
        uint32_t length = 0;
        // The packed buffer is owned here and freed when the lambda ends, so its bytes are copied
        // into the returned vector.
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_INIT_CHANGE_MAP, archive, length));
        return std::vector<uint8_t>(block.get(), block.get() + length);
    };
    struct SCase
    {
        D3DXVECTOR2 point;
        float delay;
        bool queued;
    } cases[] = {
        {{nan, 5.0f}, 0.0f, false},
        {{5.0f, inf}, 0.0f, false},
        {kFromEntry, nan, false},
        {kFromEntry, -inf, false},
        {{5.0f, 6.0f}, 100.0f, true},
    };
    // The valid order has to come last, since its pending change would make the dropped ones look
    // queued. FLT_MAX is finite, so in the third and fourth cases it is the delay alone that drops
    // the block; -inf is not taken for a hold although it is negative.
    for (const SCase& c : cases)
    {
        const std::vector<uint8_t> block = order(c.point, c.delay);
        control->OnMessage(0, block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_EQ(control->GetPendingMapChange() != nullptr, c.queued)
            << c.point.x << " " << c.point.y << " " << c.delay;
    }
}

// However long the map takes to load, the held change waits for the request
// of the character, which takes it: it names where the character stands.
TEST_F(MapChange, AHeldChangeBlocksOthersUntilTheCharacterIsAskedFor)
{
    control->ChangeMap(C2String(u"Fields"), C2String(), D3DXVECTOR2(217.0f, 159.0f), -1.0f);
    // Unlike a waiting change, a held one is not replaced, not even by a request with no delay.
    control->ChangeMap(C2String(u"Marsh"), C2String(), kFromEntry, 0.0f);
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        control->UpdateMapChange(14999.0f);
        ASSERT_NE(control->GetPendingMapChange(), nullptr) << "frame " << frame;
        EXPECT_EQ(control->GetPendingMapChange()->m_Map, C2String(u"Fields")) << "the held one stays";
    }
    EXPECT_TRUE(TakeChangesSent().empty()) << "a held change is never carried out by the frame";
    // Taking passes the ownership to the caller and empties the slot, which is why the next
    // request is accepted and sent.
    std::unique_ptr<CClientGameControl::SMapChange> taken(control->TakePendingMapChange());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_Position, D3DXVECTOR2(217.0f, 159.0f));

    control->ChangeMap(C2String(u"Marsh"), C2String(), kFromEntry, 0.0f);
    control->UpdateMapChange(16.0f);
    EXPECT_EQ(TakeChangesSent(), std::vector<C2String>{C2String(u"Marsh")});
}

TEST_F(MapChange, WithinTheLoadedMapTheHeroIsCarriedToTheEntry)
{
    // The host of a game played alone masters its map: its hero takes commands.
    battle.BecomeRealmMaster({1});
    CScopedLevelMode level;
    LoadMap();
    struct Case
    {
        const char* name;
        const char16_t* entry;
        D3DXVECTOR2 position;
        D3DXVECTOR2 facing;
    } cases[] = {
        {"a waypoint of the map", u"Waypoint_A", D3DXVECTOR2(1200.0f, 900.0f), D3DXVECTOR2(0.0f, -1.0f)},
        {"a waypoint the map lacks: its first named point", u"Waypoint_X", D3DXVECTOR2(700.0f, 300.0f),
         D3DXVECTOR2(0.0f, 1.0f)},
        {"a named point", u"Gate", D3DXVECTOR2(250.0f, 650.0f), D3DXVECTOR2(1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // The map's own name is "Millbrook": names are compared without regard to case, so this
        // counts as the loaded map.
        control->ChangeMap(C2String(u"MILLBROOK"), C2String(c.entry), kFromEntry, 0.0f);
        control->UpdateMapChange(16.0f);
        EXPECT_TRUE(TakeChangesSent().empty()) << c.name;
        EXPECT_EQ(control->GetPendingMapChange(), nullptr) << c.name;
        // The teleport is carried out by the hero's own updates, so it gets a few frames before
        // its place is read.
        for (int32_t frame = 0; frame < 3; ++frame)
            hero->Update(16.0f);
        EXPECT_EQ(hero->GetPosition().x, c.position.x) << c.name;
        EXPECT_EQ(hero->GetPosition().y, c.position.y) << c.name;
        EXPECT_FLOAT_EQ(hero->GetDirection().x, c.facing.x) << c.name;
        EXPECT_FLOAT_EQ(hero->GetDirection().y, c.facing.y) << c.name;
    }
}

TEST_F(MapChange, TheMapResetFlagLoadsEvenTheSameMapAgain)
{
    LoadMap();
    CCharacterProfile* profile = battle.Core()->GetProfile();
    ASSERT_NE(profile, nullptr);
    // The same request is made twice. Without the flag the loaded map makes it a teleport and
    // nothing is sent; with the flag it goes to the server like a change to another map.
    for (bool reset : {false, true})
    {
        profile->SetResetNextMapState(reset);
        control->ChangeMap(C2String(u"Millbrook"), C2String(u"Gate"), kFromEntry, 0.0f);
        control->UpdateMapChange(16.0f);
        EXPECT_EQ(TakeChangesSent().size(), reset ? 1u : 0u) << "reset " << reset;
    }
}

TEST_F(MapChange, TheTeleportToAUserIsAnEightByteRequestToTheServer)
{
    control->RequestTeleportToUser(3, 1000.0f);
    const std::vector<CRecordingNetwork::SCall> sent = network.CallsOf("Send");
    ASSERT_EQ(sent.size(), 1u);
    // 566 is 0x0236, sent low byte first as 36 02; the user follows as 03 00. 1000.0f has the bits
    // 0x447A0000, which gives 00 00 7A 44. Together that is 2 + 2 + 4 bytes.
    const std::vector<uint8_t> expected = {0x36, 0x02, 0x03, 0x00, 0x00, 0x00, 0x7A, 0x44};
    EXPECT_EQ(sent[0].block, expected) << "566, user 3, 1000.0f";
}

TEST_F(MapChange, ATestSaveIsWrittenBeforeAChangeToAnotherMap)
{
    TempFolder home;
    ScopedHome homeVariable;
    homeVariable.PointAt(home.Root());
    // This constant and the clock are global to the program, so both are put back at the end of
    // the test.
    C2ConstArray::SetInt(ConstId::TESTSAVE_ON, 1);
    platform::SetLocalTimeSource(&MapChangeTestTime);
    CCharacterProfile* profile = battle.Core()->GetProfile();
    ASSERT_NE(profile, nullptr);
    // The profile is given the state, and the pointer is kept so that each case can rename the
    // character in place.
    auto* state = new C2GameStateData();
    state->currentMap = u"A";
    profile->SetGameState(state);
    const C2String folder = C2Options::GetInstance()->GetSaveGameFolder(true) + u"TestSaves\\";
    std::filesystem::create_directories(home.Root() / "Documents" / "BrastilGames" / "Zad Kelmoth" / "SaveGame" /
                                        std::u16string(UnitsOf(C2Options::GetInstance()->GetSelectedProfileId())) /
                                        "TestSaves");
    struct Case
    {
        const char16_t* character;
        const char16_t* target;
        const char16_t* file; // null: none written
    } cases[] = {
        {u"C", u"B", u"C_FROM_A_TO_B_AT_2026-12-13.03.07.09.sav"},
        {u"C", u"A", nullptr},
        {u"..\\C/D:E", u"B", u"__C_D_E_FROM_A_TO_B_AT_2026-12-13.03.07.09.sav"},
    };
    // In the third case no dot, separator or colon of the character's name reaches the start of
    // the file name, so the save stays inside its folder.
    for (const Case& c : cases)
    {
        state->characterName = c.character;
        // The delay of 1000 ms is never stepped, so the save must be written when the change is
        // requested, not when it is due.
        control->ChangeMap(C2String(c.target), C2String(), kFromEntry, 1000.0f);
        if (c.file != nullptr)
        {
            EXPECT_TRUE(GameFileExists(folder + c.file)) << "case " << (&c - cases);
        }
    }
    size_t files = 0;
    // Counting files in the whole temporary tree also catches one written under an unexpected name
    // or in another folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u) << "a change from A to A writes nothing";
    platform::SetLocalTimeSource(nullptr);
    C2ConstArray::SetInt(ConstId::TESTSAVE_ON, 0);
}
} // namespace
