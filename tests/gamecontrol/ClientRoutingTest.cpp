// Where SendGameMessage takes a block: the machine's own realm and server in
// memory, otherwise the transport, wrapped for the hop it has to cross.
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "net/INetworkBase.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// One block as a handler received it. Both probes append to the same list, so a test can check the
// order of arrivals as well as which side took each block.
struct SRoutedSeen
{
    std::string receiver;
    uint32_t sender;
    Bytes block;
};
// Global because the handlers are plain functions with no access to the fixture. It outlives a
// test, which is why SetUp empties it.
std::vector<SRoutedSeen> g_routedSeen;

// Copies the bytes, so the entry doesn't depend on the sender's buffer after the handler returns.
void RoutedRealmProbe(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_routedSeen.push_back({"realm", sender, Bytes(block, block + length)});
}
void ServerProbe(CServerGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_routedSeen.push_back({"server", sender, Bytes(block, block + length)});
}

// Puts the id in the first two bytes and fills each later byte with its own index, so a shifted,
// missing or cut byte shows up in a comparison. A length of 8 gives the id, then 2, 3, 4, 5, 6, 7.
// The length must be at least 2, because the id is copied in regardless.
Bytes PatternBlock(uint16_t id, size_t length)
{
    Bytes block(length, 0);
    std::memcpy(block.data(), &id, 2);
    for (size_t i = 2; i < length; ++i)
        block[i] = static_cast<uint8_t>(i);
    return block;
}

// The probes: a realm row (20 bytes) and a server row the server takes from
// a user it has not admitted yet (PASSWORD, 8 bytes).
const Bytes kRealmBlock = PatternBlock(EGCM_SOLDIER_EVENT, 20);
const Bytes kServerBlock = PatternBlock(EGCM_PASSWORD, 8);

class ClientRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_routedSeen.clear();
        C2ConstArray::RegisterGameConstants();
        control.SetNetwork(&network);
    }

    // Target 0 addresses the realm and target 1 the server's user in these tests. The size is
    // taken from the block, so it always matches the bytes passed.
    void Send(int32_t target, const Bytes& block, int32_t channel = 0)
    {
        control.SendGameMessage(target, block.data(), static_cast<uint32_t>(block.size()), true, channel);
    }

    // The block a CLIENT_TO_REALM sent over the transport carries.
    static Bytes Unwrapped(const Bytes& wrapped, int32_t& channel)
    {
        SGCM_ClientToRealm envelope;
        // A block that is no CLIENT_TO_REALM gives an empty result and leaves the channel as the
        // caller set it, so both expectations at the call fail visibly.
        if (!ReadClientToRealm(wrapped.data(), static_cast<uint32_t>(wrapped.size()), envelope))
            return {};
        channel = envelope.m_Channel;
        return Bytes(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
    }

    // Declared before the control, which keeps a pointer to it: members are destroyed in reverse
    // order, so the recorder is still there while the control is torn down.
    CRecordingNetwork network;
    CClientGameControl control;
};

TEST_F(ClientRoutingTest, ALocalServerAndRealmTakeBlocksInMemory)
{
    control.SetOwnUserId(1);
    // The probe takes the PASSWORD row under the same length, 8, that kServerBlock has.
    // FROM_ANYONE lets the row accept the block although user 1 was not admitted.
    control.CreateServerControl()->GetMessageTable().Set(EGCM_PASSWORD, 8, GAME_MESSAGE_FROM_ANYONE, ServerProbe);
    A2Array<uint32_t> users;
    users.Add(1);
    control.BecomeRealmMaster(C2String(u"Millbrook"), users);
    // The local realm exists once BecomeRealmMaster has run, so its row can't be set earlier.
    control.GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, GAME_MESSAGE_FROM_ANYONE, RoutedRealmProbe);

    Send(0, kRealmBlock);
    Send(1, kServerBlock);
    ASSERT_EQ(g_routedSeen.size(), 2u);
    EXPECT_EQ(g_routedSeen[0].receiver, "realm");
    // Delivery in memory still names a sender: the machine's own user id, 1.
    EXPECT_EQ(g_routedSeen[0].sender, 1u);
    EXPECT_EQ(g_routedSeen[0].block, kRealmBlock);
    EXPECT_EQ(g_routedSeen[1].receiver, "server");
    EXPECT_EQ(g_routedSeen[1].sender, 1u);
    EXPECT_TRUE(network.calls.empty()) << "no transport is touched";
}

TEST_F(ClientRoutingTest, WithoutARealmMasterRealmBlocksAreDropped)
{
    // An own id but no master id and no realm: the block isn't handed to the server as a fallback
    // either.
    control.SetOwnUserId(3);
    Send(0, kRealmBlock);
    EXPECT_TRUE(network.calls.empty());
    EXPECT_TRUE(g_routedSeen.empty());
}

TEST_F(ClientRoutingTest, RealmBlocksFindTheirWayToARemoteMaster)
{
    struct Case
    {
        const char* name;
        uint32_t master;
        bool peerKnown;
        bool peerConnected;
        std::vector<std::string> calls; // in order
        bool wrappedForServer;          // the last call is a CLIENT_TO_REALM to the server
    };
    // The expected calls show the fallback. For an unknown peer a connection is started and the
    // block takes the server route meanwhile. For a known but unconnected peer SendToPeer is tried
    // first, and the block then goes through the server as well.
    const Case cases[] = {
        {"the master is this machine, its realm not made yet", 3, false, false, {"Send"}, true},
        {"the master is the host", 1, false, false, {"Send"}, true},
        {"another client, connected", 7, true, true, {"SendToPeer"}, false},
        {"another client, no entry yet", 7, false, false, {"ConnectToPeer", "Send"}, true},
        {"another client, not connected yet", 7, true, false, {"SendToPeer", "Send"}, true},
    };
    for (const Case& c : cases)
    {
        // Recorder and control are shared by all cases. Without the clearing, peer 7 from the
        // connected case would still be known in the next one, which expects no entry.
        network.calls.clear();
        network.known.clear();
        network.connected.clear();
        if (c.peerKnown)
            network.known.insert(c.master);
        if (c.peerConnected)
            network.connected.insert(c.master);
        control.SetOwnUserId(3);
        control.SetRealmMasterId(c.master);
        // Channel 1 rather than the default 0, so that a channel lost on the way would be noticed.
        Send(0, kRealmBlock, 1);

        std::vector<std::string> calls;
        for (const auto& call : network.calls)
            calls.push_back(call.what);
        EXPECT_EQ(calls, c.calls) << c.name;
        // The comparison above doesn't end the test, and back() on an empty list would be
        // undefined.
        if (network.calls.empty())
            continue;
        const auto& last = network.calls.back();
        EXPECT_EQ(last.channel, 1) << c.name;
        if (c.wrappedForServer)
        {
            // A value that no case sends, so a channel that was not read can't pass for 1.
            int32_t channel = -5;
            EXPECT_EQ(Unwrapped(last.block, channel), kRealmBlock) << c.name;
            EXPECT_EQ(channel, 1) << c.name;
        }
        else
        {
            // The direct hop uses the other envelope. It names the original sender, user 3, and is
            // addressed to the master itself.
            SGCM_MessageToRealm envelope;
            ASSERT_TRUE(ReadMessageToRealm(last.block.data(), static_cast<uint32_t>(last.block.size()), envelope))
                << c.name;
            EXPECT_EQ(envelope.m_Sender, 3) << c.name;
            EXPECT_EQ(last.user, c.master) << c.name;
            EXPECT_EQ(Bytes(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength), kRealmBlock) << c.name;
        }
    }
}

TEST_F(ClientRoutingTest, ChannelsOtherThanZeroAndOneGoAsZero)
{
    control.SetOwnUserId(3);
    // One value above the range and one below it; both have to arrive as 0. The block for the
    // server travels without an envelope, so it is compared as it is.
    for (int32_t channel : {2, -1})
    {
        network.calls.clear();
        Send(1, kServerBlock, channel);
        ASSERT_EQ(network.calls.size(), 1u);
        EXPECT_EQ(network.calls[0].channel, 0) << channel;
        EXPECT_EQ(network.calls[0].block, kServerBlock);
    }
}

TEST_F(ClientRoutingTest, AMasterWithoutItsRealmCountsTheWrappedBlock)
{
    control.SetOwnUserId(3);
    control.SetRealmMasterId(3);
    control.SetMultiplayerLogLevel(0);
    Send(0, kRealmBlock);
    ASSERT_TRUE(control.GetMessageStatistics().Contains(EGCM_SOLDIER_EVENT));
    // The pair holds the number of messages and their bytes. One send gives 1 and 20: the size of
    // the inner block under its own id, without what the envelope adds.
    EXPECT_EQ(control.GetMessageStatistics().Get(EGCM_SOLDIER_EVENT).first, 1);
    EXPECT_EQ(control.GetMessageStatistics().Get(EGCM_SOLDIER_EVENT).second, 20u);
}

TEST_F(ClientRoutingTest, ArchiveMessagesArePackedBehindTheirId)
{
    control.SetOwnUserId(3);
    C2Archive archive;
    archive.WriteInt32(int32_t{9});
    control.SendArchiveMessage(1, EGCM_CHAT, archive, true, 0);
    ASSERT_EQ(network.calls.size(), 1u);
    // The id comes first, low byte first (0x41, 0x02 is 0x0241), followed by the archive's int32 9
    // in four bytes. No length field stands between them.
    EXPECT_EQ(network.calls[0].block, (Bytes{0x41, 0x02, 9, 0, 0, 0}));
}
} // namespace

namespace
{
// The remote machine ignores whatever it receives, so it sends no answers that would mix with the
// host's recorded calls.
class CSilentClient : public INetworkClientGameLogic
{
public:
    void OnMessage(uint32_t, const uint8_t*, uint32_t) override {}
    void OnConnectionEvent(int32_t, uint64_t) override {}
    void OnGameEnd() override {}
};

// The host whose map another client masters: its realm blocks go to its own
// user's realm record, which wraps them for that master.
TEST(ClientRoutingOnTheHost, TheServersRealmOfTheOwnUserDeliversToItsMaster)
{
    C2ConstArray::RegisterGameConstants();
    CTestNetworkHub hub;
    CClientGameControl host;
    CSilentClient remote;
    CTestNetwork* a = hub.AddMachine(&host);
    CTestNetwork* b = hub.AddMachine(&remote);
    host.SetNetwork(a);
    host.SetOwnUserId(1);
    CServerGameControl* server = host.CreateServerControl();
    ASSERT_TRUE(server->SetNetworkGameOpen(true));
    hub.Join(b);
    ASSERT_TRUE(hub.Pump());

    host.SetRealmMasterId(2);
    // Opening the game and joining may already have recorded calls, so the drop is checked by an
    // unchanged count and not by an empty list.
    const size_t before = a->m_Calls.size();
    host.SendGameMessage(0, kRealmBlock.data(), 20, true, 0);
    EXPECT_EQ(a->m_Calls.size(), before) << "the own user in no realm: dropped";

    CServerRealm* realm = server->CreateRealm(u"Millbrook");
    // User 2 becomes the realm's master here and the own user is added afterwards as a plain
    // member. This membership is what gives the host's next realm block a route.
    realm->ResetToUser(2);
    realm->AddUser(1, u"", D3DXVECTOR2(3.4028235e38f, 3.4028235e38f));
    ASSERT_EQ(realm->GetMaster(), 2u);
    // Clears the calls of the setup, so that the next send is entry 0.
    a->m_Calls.clear();
    host.SendGameMessage(0, kRealmBlock.data(), 20, true, 0);
    ASSERT_EQ(a->m_Calls.size(), 1u);
    EXPECT_STREQ(a->m_Calls[0].what, "SendToUser");
    EXPECT_EQ(a->m_Calls[0].user, 2u);
    SGCM_MessageToRealm envelope;
    const Bytes& sent = a->m_Calls[0].block;
    ASSERT_TRUE(ReadMessageToRealm(sent.data(), static_cast<uint32_t>(sent.size()), envelope));
    EXPECT_EQ(envelope.m_Sender, 1);
    EXPECT_EQ(Bytes(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength), kRealmBlock);
    server->SetNetworkGameOpen(false);
}
} // namespace
