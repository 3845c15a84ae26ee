// The in-process transport that the two-machine tests run on: what each
// receiver hears, and with which sender.
#include "net/SServerSettings.h"
#include "tests/gamecontrol/support/TestNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One record serves both kinds of call: a block leaves event at 0 and an event leaves length at 0.
// Since 0 is also a real event number, what tells them apart.
struct SHeard
{
    std::string what;
    uint32_t who; // sender, or the event's user or parameter
    int32_t event;
    size_t length;
};

class CClientLog : public INetworkClientGameLogic
{
public:
    // The bytes are not kept, only the sender and the length.
    void OnMessage(uint32_t sender, const uint8_t*, uint32_t length) override
    {
        heard.push_back({"block", sender, 0, length});
    }
    void OnConnectionEvent(int32_t event, uint64_t parameter) override
    {
        // The parameter is cut to 32 bits, which is enough for the small user ids these tests
        // send.
        heard.push_back({"event", static_cast<uint32_t>(parameter), event, 0});
    }
    void OnGameEnd() override {}
    std::vector<SHeard> heard;
};

class CServerLog : public INetworkServerGameLogic
{
public:
    void OnMessage(uint32_t user, const uint8_t*, uint32_t size) override { heard.push_back({"block", user, 0, size}); }
    void OnConnectionEvent(int32_t kind, uint32_t user, void*) override { heard.push_back({"event", user, kind, 0}); }
    std::vector<SHeard> heard;
};

// Calls on the transport are checked by their return value at once, but what the other side hears
// is read only after a hub.Pump().
TEST(TestNetwork, SendersAreWhatTheTransportKnows)
{
    CTestNetworkHub hub;
    CClientLog clientA;
    CClientLog clientB;
    CClientLog clientC;
    CServerLog server;
    CTestNetwork* a = hub.AddMachine(&clientA);
    CTestNetwork* b = hub.AddMachine(&clientB);
    CTestNetwork* c = hub.AddMachine(&clientC);
    ASSERT_TRUE(a->OpenServer(SServerSettings(), &server, 0));
    EXPECT_FALSE(a->OpenServer(SServerSettings(), &server, 0)) << "once";
    EXPECT_EQ(hub.Join(b), 2u);
    EXPECT_EQ(hub.Join(c), 3u);
    ASSERT_TRUE(hub.Pump());
    // Two joins give the server two events. The first is event 6 with user 2, while B itself hears
    // one event 0 carrying its own new id, 2.
    ASSERT_EQ(server.heard.size(), 2u);
    EXPECT_EQ(server.heard[0].event, 6);
    EXPECT_EQ(server.heard[0].who, 2u);
    ASSERT_EQ(clientB.heard.size(), 1u);
    EXPECT_EQ(clientB.heard[0].event, 0);
    EXPECT_EQ(clientB.heard[0].who, 2u);

    const uint8_t block[6] = {0xF5, 0x01, 1, 2, 3, 4};
    // B sends to the server and the server sends to C before a single pump, so that one pump has
    // to deliver both directions.
    EXPECT_TRUE(b->Send(block, 6, true, 0));
    EXPECT_TRUE(a->m_pServer->SendToUser(3, block, 6, true, 0));
    ASSERT_TRUE(hub.Pump());
    EXPECT_EQ(server.heard.back().what, "block");
    EXPECT_EQ(server.heard.back().who, 2u) << "the server hears the connection's user";
    EXPECT_EQ(clientC.heard.back().what, "block");
    EXPECT_EQ(clientC.heard.back().who, 0u) << "a client hears the server as 0";

    EXPECT_FALSE(b->SendToPeer(3, block, 6, true, 0)) << "no peer entry yet";
    EXPECT_TRUE(b->ConnectToPeer(3));
    // ConnectToPeer makes the entry at once, but the peer counts as connected only after a pump:
    // with false HasPeer accepts the bare entry, with true it wants the finished connection.
    EXPECT_TRUE(b->HasPeer(3, false));
    EXPECT_FALSE(b->HasPeer(3, true));
    ASSERT_TRUE(hub.Pump());
    EXPECT_TRUE(b->HasPeer(3, true));
    EXPECT_TRUE(b->SendToPeer(3, block, 6, true, 0));
    ASSERT_TRUE(hub.Pump());
    EXPECT_EQ(clientC.heard.back().who, 2u) << "a direct peer is heard as its user";
    EXPECT_FALSE(b->ConnectToPeer(2)) << "not to itself";

    // C is user 3. After the pump C hears event 3 and the server hears event 5 for that user, and
    // from then on a send to 3 returns false.
    a->m_pServer->DisconnectUser(3);
    ASSERT_TRUE(hub.Pump());
    EXPECT_EQ(clientC.heard.back().event, 3);
    EXPECT_EQ(server.heard.back().event, 5);
    EXPECT_EQ(server.heard.back().who, 3u);
    EXPECT_FALSE(a->m_pServer->SendToUser(3, block, 6, true, 0));
}
} // namespace
