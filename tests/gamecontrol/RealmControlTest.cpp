// The realm master's routing to one user, to all and to those in range, who
// may send the realm what, users entering and leaving, and which units are a
// user's own.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/map/C2MapData.h"
#include "tests/gamecontrol/HostFixture.h"
#include "tests/net/NetTestSupport.h"
#include "GameSourceDir.h"

#include <cfloat>

namespace
{
using host_fixture::Block;

// The message tables take plain functions as handlers, so what they hear goes into globals. The
// fixture's constructor empties these, or one test would see the blocks of the test before it.
std::vector<std::pair<uint32_t, int32_t>> g_realmHeard; // sender, id
// Stands in for a real handler in the realm's table. An entry here means that the block passed the
// sender and size checks of its row.
void HearRealm(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_realmHeard.emplace_back(sender, GetGameMessageBlockId(block, length));
}

// The same record for blocks that reach the local server's table, kept apart so a test can tell
// which of the two took a block.
std::vector<std::pair<uint32_t, int32_t>> g_serverHeard;
void HearServer(CServerGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_serverHeard.emplace_back(sender, GetGameMessageBlockId(block, length));
}

// User 1 is the local user on the host and the realm's master, user 2 is a second user of the
// realm, and user 3 has a record in the control but is outside the realm's list. The tests call
// the realm directly and read the results from the fake network, the local handler's record and
// the two globals above.
class RealmControl : public HostFixture
{
protected:
    RealmControl() : savedBase(GetBaseDirectory())
    {
        // The base directory is shared by the whole process. It has to point at the game's data
        // before the realm is created, and the destructor puts the saved value back for later
        // tests.
        GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
        g_realmHeard.clear();
        g_serverHeard.clear();
        ConnectAndAccept(1, SUser::kStatePlaying);
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        control->BecomeRealmMaster(u"Millbrook", users);
        realm = control->GetLocalRealm();
        // User 3 gets a record too though it isn't in the realm's list, so the tests can tell a
        // user who is merely known from one who belongs to the realm.
        for (uint32_t user : {1u, 2u, 3u})
            control->GetUsers().GetOrAdd(user).m_UserId = user;
        // Connecting and becoming master cause traffic of their own. It is dropped here so that
        // the tests can count exact numbers of blocks.
        network->m_Calls.clear();
        host_fixture::g_localHeard.clear();
    }
    ~RealmControl() override { GetBaseDirectory() = savedBase; }

    // Sends a block of the given id and size through the realm's routing, with the same flags and
    // channel each time, so that the target user alone decides the route.
    void Send(uint32_t user, uint16_t id, size_t length)
    {
        const std::vector<uint8_t> block = Block(id, length);
        realm->SendToUser(user, block.data(), static_cast<uint32_t>(block.size()), true, false, 0);
    }

    C2String savedBase;
    CRealmControl* realm = nullptr;
};

// The route depends on the target: 0 goes to the server's own table, the master's user is served
// on the spot, another user goes through the local server, and an id that doesn't fit 16 bits is
// dropped.
TEST_F(RealmControl, SendToUserTakesTheFirstRuleThatApplies)
{
    // The server needs a row for the chat block, or there would be no handler to show that it
    // arrived.
    server->GetMessageTable().Set(EGCM_CHAT, CGameMessageTable<CServerGameControl>::kArchivePayload,
                                  GAME_MESSAGE_FROM_ANYONE, HearServer);
    Send(0, EGCM_CHAT, 10);
    ASSERT_EQ(g_serverHeard.size(), 1u) << "user 0 is the server";
    // The server sees the master's user as the sender, not 0, which is the target's id.
    EXPECT_EQ(g_serverHeard[0].first, 1u);

    Send(1, EGCM_SOLDIER_FLAG, 10);
    ASSERT_EQ(host_fixture::g_localHeard.size(), 1u) << "the local user hears it before the send returns";
    EXPECT_EQ(host_fixture::g_localHeard[0].sender, 1u) << "from its realm master";

    Send(2, EGCM_SOLDIER_FLAG, 10);
    EXPECT_EQ(SentTo(2, EGCM_SOLDIER_FLAG).size(), 1u) << "on the host: through the local server";

    // 70000 & 0xFFFF is 4464. The two sends use different message ids, so a soldier flag arriving
    // at 4464 would show that the target had been cut to 16 bits. The expected count of 2 is the
    // block for user 2 plus the chat block for 4464.
    Send(70000, EGCM_SOLDIER_FLAG, 10);
    Send(70000 & 0xFFFF, EGCM_CHAT, 10);
    EXPECT_EQ(CountSentToUsers(), 2) << "70000 is dropped; its low 16 bits would be another user";
    EXPECT_EQ(SentTo(70000 & 0xFFFF, EGCM_SOLDIER_FLAG).size(), 0u);
    for (const CTestNetwork::SCall& call : network->m_Calls)
        EXPECT_STRNE(call.what, "Send") << "nothing went the client's way to the server";
}

// A master without a local server can't hand blocks to one. For a user it has no connection to, it
// starts connecting and at the same time wraps the block in a relay message, so nothing waits for
// the connection.
TEST_F(RealmControl, AClientMasterConnectsToAnUnknownPeerAndRelaysMeanwhile)
{
    CClientGameControl otherControl;
    CTestNetwork* other = hub.AddMachine(&otherControl);
    otherControl.SetNetwork(other);
    // The network assigns the user id, and the control must know it before it becomes master,
    // because the realm's list names this user.
    const uint32_t own = hub.Join(other);
    otherControl.SetOwnUserId(own);
    A2Array<uint32_t> users;
    users.Add(own);
    users.Add(9);
    otherControl.BecomeRealmMaster(u"Millbrook", users);
    const std::vector<uint8_t> block = Block(EGCM_SOLDIER_FLAG, 10);
    otherControl.GetLocalRealm()->SendToUser(9, block.data(), 10, true, true, 0);
    // Two calls exactly, and in this order: first the attempt to connect, then the relayed block.
    ASSERT_EQ(other->m_Calls.size(), 2u);
    EXPECT_STREQ(other->m_Calls[0].what, "ConnectToPeer");
    EXPECT_EQ(other->m_Calls[0].user, 9u);
    EXPECT_STREQ(other->m_Calls[1].what, "Send") << "meanwhile the server relays it";
    SGCM_RelayMessage relay;
    const std::vector<uint8_t>& sent = other->m_Calls[1].block;
    ASSERT_TRUE(ReadRelayMessage(sent.data(), static_cast<uint32_t>(sent.size()), relay));
    EXPECT_EQ(relay.m_Target, 9u);
    EXPECT_TRUE(relay.m_AnyRealm);
    // The inner block must come out byte for byte as it went in, header included, since the target
    // handles it like one sent directly.
    EXPECT_EQ(std::vector<uint8_t>(relay.m_Inner, relay.m_Inner + relay.m_InnerLength), block);
}

// The state argument is a bit mask for a broadcast to all, while the broadcast by range compares
// for equality. The user states below are chosen to tell the two apart.
TEST_F(RealmControl, BroadcastsFollowTheStateMaskAndTheExceptedUser)
{
    // User 3 is added to the list directly, not by an enter message, so no map is sent to it and
    // the call counts stay simple.
    realm->GetUsers().Add(3);
    control->GetUsers().Get(2).m_UserState = SUser::kStatePlaying;
    control->GetUsers().Get(3).m_UserState = SUser::kStateChangingMap;
    control->GetUsers().Get(1).m_UserState = SUser::kStatePlaying;
    const std::vector<uint8_t> block = Block(EGCM_SOLDIER_STOP, 20);
    // Excepting 0 leaves nobody out, as no user has that id. The mask then lets users 1 and 2
    // through and holds back user 3, who is changing maps.
    realm->SendToAllUsers(block.data(), 20, true, 0, true, SUser::kStatePlaying, 0);
    EXPECT_EQ(SentTo(2, EGCM_SOLDIER_STOP).size(), 1u);
    EXPECT_TRUE(SentTo(3, EGCM_SOLDIER_STOP).empty());
    EXPECT_EQ(host_fixture::g_localHeard.size(), 1u);

    host_fixture::g_localHeard.clear();
    // A mask of -1 has all bits set and so accepts any state but 0, which is why user 3 gets its
    // first block now.
    realm->SendToAllUsers(block.data(), 20, true, 1, true, -1, 0);
    EXPECT_TRUE(host_fixture::g_localHeard.empty()) << "excepted local user: never reached";
    EXPECT_EQ(SentTo(3, EGCM_SOLDIER_STOP).size(), 1u);

    network->m_Calls.clear();
    // This value has the playing bit set, so a mask test would accept it: 0x7FFFFFFF & 4 is 4.
    // Comparing for equality refuses it.
    control->GetUsers().Get(2).m_UserState = 0x7FFFFFFF;
    realm->SendToUsersInRange(block.data(), 20, D3DXVECTOR2(0.0f, 0.0f), true, 0);
    EXPECT_EQ(CountSentToUsers(), 0) << "a fresh record is not exactly 4, and no hero exists";
}

// A block passes two checks. A sender outside the list is refused at once unless the server
// delivers the block; after that the table's row must match in id, size and sender's right. The
// two log lines show which check refused it.
TEST_F(RealmControl, OnlyTheRealmsUsersAndTheServerReachItsRows)
{
    // The soldier event is open to the realm's users alone, the teleport also to a user the server
    // has admitted. The pair shows that delivery by the server gets a block as far as the table
    // but gives no right by itself.
    realm->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, CRealmControl::kFromRealmUser, HearRealm);
    realm->GetMessageTable().Set(EGCM_TELEPORT_TO_USER, 8, CRealmControl::kFromRealmUser | CRealmControl::kFromAdmittedUser,
                                 HearRealm);
    struct Case
    {
        const char* name;
        uint32_t sender;
        bool fromServer;
        uint16_t id;
        size_t length;
        bool taken;
        const char* line; // the refusal's log line, empty when taken
    };
    // Refused users are named in the log, the sender without the right by its id too.
    const char* const kOutside3 = "Realm block from user 3 dropped: not a user of the realm";
    // 587 is the soldier event's id and 560, further down, that of the leave message. The line for
    // a stranger sending directly has no id, because that refusal comes before the table is
    // consulted.
    const char* const kNoRight3 = "Block 587 from user 3 dropped by the realm: no row, a wrong size or not its sender's";
    const Case cases[] = {
        {"a realm user", 2, false, EGCM_SOLDIER_EVENT, 20, true, ""},
        {"a realm user through the server", 2, true, EGCM_SOLDIER_EVENT, 20, true, ""},
        {"the local user", 1, false, EGCM_SOLDIER_EVENT, 20, true, ""},
        {"a user outside the list", 3, false, EGCM_SOLDIER_EVENT, 20, false, kOutside3},
        {"a user outside the list, through the server", 3, true, EGCM_SOLDIER_EVENT, 20, false, kNoRight3},
        {"teleport of an admitted user the server delivers", 3, true, EGCM_TELEPORT_TO_USER, 8, true, ""},
        {"teleport of a stranger sent directly", 3, false, EGCM_TELEPORT_TO_USER, 8, false, kOutside3},
        {"sender 0 not delivered by the server", 0, false, EGCM_SOLDIER_EVENT, 20, false,
         "Realm block from user 0 dropped: not a user of the realm"},
        {"a user's PLAYER_LEAVE_REALM", 2, false, EGCM_PLAYER_LEAVE_REALM, 4, false,
         "Block 560 from user 2 dropped by the realm: no row, a wrong size or not its sender's"},
        {"a wrong length", 2, false, EGCM_SOLDIER_EVENT, 19, false,
         "Block 587 from user 2 dropped by the realm: no row, a wrong size or not its sender's"},
    };
    for (const Case& c : cases)
    {
        g_realmHeard.clear();
        // A fresh capture for each case, so the lines compared at the end come from this block
        // alone.
        CCapturedNetworkLines captured;
        const int32_t users = realm->GetUsers().GetCount();
        std::vector<uint8_t> block = Block(c.id, c.length);
        // The block names user 2, a real member. Were it accepted, the list would shrink and the
        // case would count as taken; were the id left unset, a wrong acceptance could pass
        // unnoticed.
        if (c.id == EGCM_PLAYER_LEAVE_REALM)
            block[2] = 2;
        realm->OnMessage(c.sender, block.data(), static_cast<uint32_t>(block.size()), c.fromServer);
        // Taken means that a recording handler ran or that the user list changed, since the leave
        // message has no recording handler here.
        const bool taken = !g_realmHeard.empty() || realm->GetUsers().GetCount() != users;
        EXPECT_EQ(taken, c.taken) << c.name;
        const std::vector<std::string> lines =
            *c.line == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.line};
        EXPECT_EQ(CCapturedNetworkLines::Lines(), lines) << c.name;
    }
}

// The server announces the user, the realm lists it, remembers where it wants to appear and
// answers with the map. Leaving undoes the list entry and the target, and the realm closes when
// the leaving user is the master's own.
TEST_F(RealmControl, AnEnteringUserIsListedAndGetsTheMapLeavingForgetsIt)
{
    C2Archive archive;
    // The fields must be written in the order the realm reads them: the user as 16 bits, the
    // entry's name, then the point.
    archive.WriteInt16(static_cast<uint16_t>(3));
    archive.WriteString(C2String(u"Waypoint_Square"));
    archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> enter(PackGameMessageArchive(EGCM_PLAYER_ENTER_REALM, archive, length));
    // Sender 0 together with delivery by the server marks the block as the server's own word. The
    // same sender without that delivery is refused, as the test of the rows shows.
    realm->OnMessage(0, enter.get(), length, true);
    ASSERT_TRUE(realm->IsRealmUser(3));
    ASSERT_TRUE(realm->GetTeleportTargets().Contains(3));
    EXPECT_TRUE(realm->GetTeleportTargets().Get(3).m_EntryName.Equals(u"Waypoint_Square"));

    ASSERT_EQ(SentTo(3, EGCM_MAP_INFO).size(), 1u);
    const std::vector<uint8_t> info = SentTo(3, EGCM_MAP_INFO)[0];
    C2Archive answer;
    UnpackGameMessageArchive(info.data(), static_cast<uint32_t>(info.size()), answer);
    C2String map;
    C2String entry;
    D3DXVECTOR2 point;
    int32_t master = 0;
    C2MapData description;
    // The answer is read in the order it was packed: map name, entry, point, master, description.
    // One field too many or too few would shift all that follow, and the overrun check catches
    // reading past the end.
    answer.SerializeString(map);
    answer.SerializeString(entry);
    answer.ReadVector2(point);
    answer.ReadInt32(master);
    description.Serialize(answer);
    EXPECT_FALSE(answer.HasOverrun());
    EXPECT_TRUE(map.Equals(u"Millbrook"));
    EXPECT_EQ(master, 1);
    // Asserted, not just expected, because the next line indexes the first player.
    ASSERT_GE(description.player.GetCount(), 1);
    EXPECT_TRUE(description.player[0].name.Equals(u"LocalPlayer"));
    EXPECT_EQ(description.localplayer, 0);
    EXPECT_TRUE(description.lootobjects.IsEmpty());

    std::vector<uint8_t> leave = Block(EGCM_PLAYER_LEAVE_REALM, 4);
    // The leaving user's id follows the two bytes of the message id, low byte first, so setting
    // one byte is enough for a small id.
    leave[2] = 3;
    realm->OnMessage(0, leave.data(), 4, true);
    EXPECT_FALSE(realm->IsRealmUser(3));
    EXPECT_FALSE(realm->GetTeleportTargets().Contains(3));
    EXPECT_FALSE(realm->IsClosed());

    // The same block now names the master's user. The realm merely marks itself closed and can
    // still be asked afterwards.
    leave[2] = 1;
    realm->OnMessage(0, leave.data(), 4, true);
    EXPECT_TRUE(realm->IsClosed()) << "the local user left: the owner deletes the realm";
}

// Entering must be repeatable: a second message neither adds a second entry, nor sends the map
// again, nor replaces the first target. The rows build on one another, so their order matters.
TEST_F(RealmControl, AUserEnteringTwiceIsListedOnceAndGetsTheMapOnce)
{
    struct Case
    {
        uint16_t user;
        const char16_t* entry;
        int32_t users;    // the realm's list afterwards
        size_t mapInfos;  // MAP_INFO sent to the user so far
        const char16_t* target;
    };
    // User 2 is listed from the start; user 3 enters, then enters again
    // elsewhere, which changes nothing.
    const Case cases[] = {{2, u"Gate", 2, 0, nullptr},
                          {3, u"Waypoint_Square", 3, 1, u"Waypoint_Square"},
                          {3, u"Gate", 3, 1, u"Waypoint_Square"}};
    for (const Case& c : cases)
    {
        C2Archive archive;
        archive.WriteInt16(c.user);
        archive.WriteString(C2String(c.entry));
        archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> enter(PackGameMessageArchive(EGCM_PLAYER_ENTER_REALM, archive, length));
        realm->OnMessage(0, enter.get(), length, true);
        EXPECT_EQ(realm->GetUsers().GetCount(), c.users) << c.user;
        // The sent blocks aren't cleared between rows. The count covers the whole test, and user 3
        // stays at one after entering twice.
        EXPECT_EQ(SentTo(c.user, EGCM_MAP_INFO).size(), c.mapInfos) << c.user;
        // User 2 was in the list before its message came, so no target is recorded for it even
        // though the message names an entry.
        if (c.target != nullptr)
            EXPECT_TRUE(realm->GetTeleportTargets().Get(c.user).m_EntryName.Equals(c.target)) << c.user;
        else
            EXPECT_FALSE(realm->GetTeleportTargets().Contains(c.user)) << c.user;
    }
    std::vector<uint8_t> leave = Block(EGCM_PLAYER_LEAVE_REALM, 4);
    // A duplicate entry in the list would survive a single removal, so one leave message is enough
    // to prove that there was none.
    leave[2] = 3;
    realm->OnMessage(0, leave.data(), 4, true);
    EXPECT_FALSE(realm->IsRealmUser(3)) << "one leave and the user is gone";
}

// Ownership is looked up in the sender's record, so the same unit is its own for one user and
// foreign for another.
TEST_F(RealmControl, AUsersUnitsAreItsHeroItsCompanionAndItsListedUnits)
{
    SUser& user = control->GetUsers().Get(2);
    user.m_HeroId = 40;
    user.m_CompanionId = 41;
    user.m_UnitIds.Add(77);
    struct Case
    {
        uint32_t sender;
        uint32_t unit;
        bool own;
    };
    // Besides the three owned units, the rows cover a unit nobody lists (42), the id 0, another
    // user's hero (3 asking for 40) and a sender without any record (9). The last must yield
    // false, not fail.
    const Case cases[] = {{2, 40, true}, {2, 41, true}, {2, 77, true}, {2, 42, false},
                          {2, 0, false},  {3, 40, false}, {9, 40, false}};
    for (const Case& c : cases)
        EXPECT_EQ(realm->IsUserUnit(c.sender, c.unit), c.own) << c.sender << " " << c.unit;
}
} // namespace
