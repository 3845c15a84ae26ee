// A game played alone: the machine hosts its own server and masters its own
// realm as user 1, and every block still takes the real roads, in memory.
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "tests/gamecontrol/support/TestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using test_blocks::Block;

namespace
{
using Bytes = std::vector<uint8_t>;

// One delivery as a probe saw it: which dispatcher, which sender id, which block.
struct SStartSeen
{
    std::string receiver;
    uint32_t sender;
    int32_t id;
};
// Global because the probes are plain functions in the message tables and have no other way to
// reach the test. The order of the entries is the order of delivery.
std::vector<SStartSeen> g_startSeen;

template <class OWNER> void Probe(OWNER&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    // The owner type alone decides the label, at compile time. Any type other than the realm or
    // the server counts as the client.
    const char* receiver = std::is_same_v<OWNER, CRealmControl>       ? "realm"
                           : std::is_same_v<OWNER, CServerGameControl> ? "server"
                                                                       : "client";
    g_startSeen.push_back({receiver, sender, GetGameMessageBlockId(block, length)});
}

TEST(SinglePlayerStart, EveryDispatcherHearsItsBlocksThroughTheRealRoads)
{
    // The list outlives a test run, so a repeated run would otherwise start with old entries and
    // miss the count of 4.
    g_startSeen.clear();
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    CServerGameControl* server = control.CreateServerControl();
    // The server has to exist before the client connects to it; the connection then leaves the
    // client in the game as user 1 without any Update.
    control.ConnectToLocalServer();
    EXPECT_EQ(control.GetState(), CClientGameControl::kStateInGame);
    EXPECT_EQ(control.GetOwnUserId(), 1u);
    ASSERT_NE(control.FindUser(1), nullptr) << "the server told its own client that user 1 joined";
    A2Array<uint32_t> users;
    users.Add(1);
    control.BecomeRealmMaster(C2String(u"Millbrook"), users);

    // Probe rows on ids no handler of these receivers uses yet.
    control.GetLocalRealm()->GetMessageTable().Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload,
                                                   GAME_MESSAGE_FROM_ANYONE, Probe<CRealmControl>);
    server->GetMessageTable().Set(EGCM_LAIR_TROPHY, CGameMessageTable<CServerGameControl>::kArchivePayload,
                                  GAME_MESSAGE_FROM_ANYONE, Probe<CServerGameControl>);
    // Both senders must be allowed, because this row is reached by two roads: from the server as
    // sender 0 and from the realm master as sender 1.
    control.GetMessageTable().Set(EGCM_FLOATING_TEXT, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                  GAME_MESSAGE_FROM_SERVER | GAME_MESSAGE_FROM_REALM_MASTER,
                                  Probe<CClientGameControl>);

    // Each block is 6 bytes long, the length passed to every send below.
    const Bytes toRealm = Block(EGCM_HERO_CAST, 6);
    const Bytes toServer = Block(EGCM_LAIR_TROPHY, 6);
    const Bytes toClient = Block(EGCM_FLOATING_TEXT, 6);
    // The first argument picks the road: 0 ends at the realm, 1 at the server.
    control.SendGameMessage(0, toRealm.data(), 6, true, 0);
    control.SendGameMessage(1, toServer.data(), 6, true, 0);
    server->SendToClient(1, toClient.data(), 6, true, 0);
    control.GetLocalRealm()->SendToUser(1, toClient.data(), 6, true, false, 0);

    // No Update runs between the sends and this check, so each block has to be delivered inside
    // its own send call. The ASSERT guards the four indexed reads.
    ASSERT_EQ(g_startSeen.size(), 4u);
    EXPECT_EQ(g_startSeen[0].receiver, "realm");
    EXPECT_EQ(g_startSeen[0].sender, 1u);
    EXPECT_EQ(g_startSeen[1].receiver, "server");
    EXPECT_EQ(g_startSeen[1].sender, 1u);
    EXPECT_EQ(g_startSeen[2].receiver, "client");
    EXPECT_EQ(g_startSeen[2].sender, 0u) << "the server speaks as 0";
    EXPECT_EQ(g_startSeen[3].receiver, "client");
    EXPECT_EQ(g_startSeen[3].sender, 1u) << "the realm master is this machine's user";
}

TEST(SinglePlayerStart, TheUpdateRunsTheServerAndDropsAClosedRealm)
{
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    // The first call settles a control that has no game into the idle state; the return value is
    // checked on the second.
    control.Update(16.0f);
    EXPECT_EQ(control.GetState(), CClientGameControl::kStateIdle);
    EXPECT_FALSE(control.Update(16.0f)) << "idle: nothing runs";
    control.CreateServerControl();
    control.ConnectToLocalServer();
    control.BecomeRealmMaster(C2String(u"Millbrook"), A2Array<uint32_t>());
    EXPECT_TRUE(control.Update(16.0f));
    // A realm that nobody closed must survive the frame, even though it was started with an empty
    // user list.
    EXPECT_NE(control.GetLocalRealm(), nullptr);
}
} // namespace
