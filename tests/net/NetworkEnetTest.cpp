#include "net/CNetworkEnet.h"
#include "net/CNetworkEnetServer.h"
#include "net/EnetControlPackets.h"
#include "net/SServerSettings.h"
#include "platform/EnetLibrary.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

using namespace enet_packets;

namespace
{
std::string NarrowCase(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// Name servers are never asked here: every transport resolves through one of these.
std::atomic<int32_t> g_resolverCalls{0};

// While a test holds them, the lookups answer only once it lets them go (or
// after a minute, a hang guard): a call that waited for a lookup would return
// after its answer, which the count of answers shows however busy the
// machine is.
std::atomic<bool> g_lookupsHeld{false};
std::atomic<int32_t> g_lookupsAnswered{0};

void AnswerOnceLetGo()
{
    for (int32_t waited = 0; waited < 60000 && g_lookupsHeld; ++waited)
        platform::Sleep(1);
    ++g_lookupsAnswered;
}

bool FailingResolver(const std::string&, uint32_t&)
{
    ++g_resolverCalls;
    AnswerOnceLetGo();
    return false;
}

// "gamehost.lan" is this machine.
bool SlowLoopbackResolver(const std::string& name, uint32_t& address)
{
    ++g_resolverCalls;
    AnswerOnceLetGo();
    address = 0x7F000001;
    return name == "gamehost.lan";
}

// Transports on 127.0.0.1 with ports of their own; our timers run on a
// stepped clock, ENet's on the real one.
class NetworkEnet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetClockSource(&m_clock);
        m_linkBase = FreeLoopbackPort();
        m_discoveryPort = FreeLoopbackPort();
    }
    void TearDown() override { platform::SetClockSource(nullptr); }

    std::unique_ptr<CNetworkEnet> MakeTransport(CRecordingClientLogic& logic,
                                                platform::HostNameResolver resolver = FailingResolver)
    {
        auto transport = std::make_unique<CNetworkEnet>(&logic, m_linkBase, m_discoveryPort, std::move(resolver));
        EXPECT_TRUE(transport->Initialize());
        // Each transport gets link ports of its own range.
        m_linkBase = static_cast<uint16_t>(FreeLoopbackPort());
        return transport;
    }

    // Connects the client to the host's game at the port and waits until the
    // server has taken it in and told the game (the client has spoken).
    static bool JoinGame(CNetworkEnet& host, CNetworkEnet& client, uint16_t port)
    {
        auto* server = static_cast<CNetworkEnetServer*>(host.m_pServer);
        return client.Connect(C2String(u"127.0.0.1"), port) &&
               PumpUntil([&] { UpdateAll({&host, &client}); }, [&] {
                   const CNetworkEnetServer::SClient* entry = server->GetClients().FindValue(client.GetOwnClientId());
                   return client.m_nConnectionState == 3 && entry != nullptr && entry->m_bAnnounced;
               });
    }

    // Hosts a game at a free port on the transport.
    uint16_t Host(CNetworkEnet& transport, CRecordingServerLogic& logic, int32_t maxPlayers = 3)
    {
        SServerSettings settings;
        settings.m_GamePort = FreeLoopbackPort();
        settings.m_MaxPlayers = maxPlayers;
        EXPECT_TRUE(transport.OpenServer(settings, &logic, 0));
        return static_cast<uint16_t>(settings.m_GamePort);
    }

    static void UpdateAll(std::initializer_list<CNetworkEnet*> transports)
    {
        for (CNetworkEnet* transport : transports)
            transport->Update();
    }

    // A hosted game that two copies joined: a is client 2, b client 3. Its
    // members in this order, for a test's structured binding.
    struct SHostAndTwo
    {
        explicit SHostAndTwo(NetworkEnet& test)
            : host(test.MakeTransport(hostLogic)), port(test.Host(*host, serverLogic)), a(test.MakeTransport(logicA)),
              b(test.MakeTransport(logicB))
        {
            joined = JoinGame(*host, *a, port) && JoinGame(*host, *b, port);
        }
        CRecordingClientLogic hostLogic, logicA, logicB;
        CRecordingServerLogic serverLogic;
        std::unique_ptr<CNetworkEnet> host;
        uint16_t port;
        std::unique_ptr<CNetworkEnet> a, b;
        bool joined = false;

        CNetworkEnetServer* Server() const { return static_cast<CNetworkEnetServer*>(host->m_pServer); }
        void Update() { UpdateAll({host.get(), a.get(), b.get()}); }
        // Until the server knows the client's link port.
        bool LinkPortKnown(uint32_t client)
        {
            return PumpUntil([&] { Update(); }, [&] { return Server()->GetClients().Get(client)->m_nLinkPort != 0; });
        }
        // Both ends of a's link to b stand.
        bool Linked()
        {
            return a->HasPeer(3, true) && a->GetLinks().Get(3).m_nState == 3 && b->GetLinks().Contains(2) &&
                   b->GetLinks().Get(2).m_nState == 3;
        }
    };

    platform::SteppedClock m_clock{1000000};
    uint16_t m_linkBase = 0;
    uint16_t m_discoveryPort = 0;
};

// A bare ENet host standing in for a server or client that misbehaves.
struct SRawHost
{
    explicit SRawHost(uint16_t port, size_t peers = 4) : host(platform::EnetCreateHost(port != 0, port, peers, 2)) {}
    ~SRawHost() { platform::EnetDestroyHost(host); }
    // Services once; keeps the last connected peer.
    void Service()
    {
        platform::EnetEvent event;
        while (platform::EnetService(host, event, 0) > 0)
        {
            if (event.type == platform::EnetEventType::Connect)
                peer = event.peer;
            if (event.type == platform::EnetEventType::Receive)
                received.emplace_back(event.bytes, event.bytes + event.length);
        }
    }
    void Send(std::vector<uint8_t> bytes) { platform::EnetSend(peer, 0, bytes.data(), bytes.size(), true); }

    platform::EnetHost* host;
    platform::EnetPeer* peer = nullptr;
    std::vector<std::vector<uint8_t>> received;
};
} // namespace

TEST_F(NetworkEnet, ConnectTimesOutAfterFiveSeconds)
{
    CRecordingClientLogic logic;
    auto client = MakeTransport(logic);
    ASSERT_TRUE(client->Connect(C2String(u"127.0.0.1"), FreeLoopbackPort()));
    EXPECT_EQ(client->m_nConnectionState, 1);
    logic.m_Log.clear();
    m_clock.AdvanceMilliseconds(5000);
    client->Update();
    EXPECT_TRUE(logic.m_Log.empty()) << "not before 5000 ms have passed";
    m_clock.AdvanceMilliseconds(1);
    client->Update();
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 2:0", "event 3:0", "end"}));
    EXPECT_EQ(client->m_nConnectionState, 0);

    // A second disconnect reports nothing, but ends the game again.
    logic.m_Log.clear();
    client->Disconnect(1);
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"end"}));
}

TEST_F(NetworkEnet, ConnectRefusesMalformedAddressesAtOnce)
{
    CRecordingClientLogic logic;
    auto client = MakeTransport(logic);
    g_resolverCalls = 0;
    for (const char16_t* address : {u"1.2.3", u"300.1.1.1", u""})
    {
        logic.m_Log.clear();
        EXPECT_FALSE(client->Connect(C2String(address), 27015));
        EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"end", "event 1:0"}));
        EXPECT_EQ(client->m_nConnectionState, 0);
    }
    EXPECT_EQ(g_resolverCalls, 0) << "no name server is asked about a broken dotted address";
}

// Every call of the game thread returns at once, whatever the lookup does; the lookup's
// answer, or its failure, or the time-out, or the user's disconnect ends the wait.
TEST_F(NetworkEnet, ConnectResolvesNamesWithoutHoldingUpAFrame)
{
    enum EStep
    {
        kUntilSettled,  // update until connected, or back in state 0
        kTimeOut,       // the stepped clock passes the connect time-out
        kDisconnectNow, // the user gives up at once
    };
    struct Case
    {
        const char16_t* address;
        EStep step;
        int32_t resolverCalls;
        int32_t finalState;
        std::vector<std::string> events; // after the connect's own "end"
    };
    const Case cases[] = {
        {u"localhost", kUntilSettled, 0, 3, {"event 0:2"}},
        {u"127.0.0.1", kUntilSettled, 0, 3, {"event 0:2"}},
        {u"gamehost.lan", kUntilSettled, 1, 3, {"event 0:2"}},
        {u"nowhere.lan", kUntilSettled, 1, 0, {"event 1:0"}},
        {u"gamehost.lan", kTimeOut, 1, 0, {"event 2:0", "event 3:0", "end"}},
        {u"gamehost.lan", kDisconnectNow, 1, 0, {"event 3:1", "end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(NarrowCase(c.address)) + " step " + std::to_string(c.step));
        CRecordingClientLogic hostLogic, logic;
        CRecordingServerLogic serverLogic;
        auto host = MakeTransport(hostLogic);
        const uint16_t port = Host(*host, serverLogic);
        auto client = MakeTransport(logic, c.address == std::u16string_view(u"nowhere.lan") ? FailingResolver
                                                                                            : SlowLoopbackResolver);
        g_resolverCalls = 0;
        g_lookupsAnswered = 0;
        g_lookupsHeld = true;
        auto timed = [&](const std::function<void()>& call) {
            const int32_t answered = g_lookupsAnswered;
            call();
            EXPECT_EQ(g_lookupsAnswered, answered) << "the call waited for the lookup";
        };
        timed([&] { EXPECT_TRUE(client->Connect(C2String(c.address), port)); });
        EXPECT_EQ(client->m_nConnectionState, 1);
        logic.m_Log.clear();
        if (c.step == kTimeOut)
        {
            m_clock.AdvanceMilliseconds(CNetworkEnet::kConnectTimeoutMs + 1);
            timed([&] { client->Update(); });
        }
        else if (c.step == kDisconnectNow)
        {
            timed([&] { client->Disconnect(1); });
        }
        const auto update = [&] { UpdateAll({host.get(), client.get()}); };
        for (int32_t i = 0; i < 3; ++i)
            timed(update);
        g_lookupsHeld = false;
        EXPECT_TRUE(PumpUntil(update, [&] { return client->m_nConnectionState != 1 && !client->IsResolving(); }));
        if (c.step != kUntilSettled)
        {
            // The abandoned lookup answers later; nothing comes of it.
            EXPECT_TRUE(PumpUntil([] {}, [&c] { return g_lookupsAnswered == c.resolverCalls; }, 60000));
            for (int32_t i = 0; i < 10; ++i)
                update();
        }
        EXPECT_EQ(client->m_nConnectionState, c.finalState);
        EXPECT_EQ(logic.Summary(), c.events);
        EXPECT_EQ(g_resolverCalls, c.resolverCalls);
    }
}

TEST_F(NetworkEnet, ClientReadsOnlyWellFormedControlPackets)
{
    CRecordingClientLogic logic;
    auto client = MakeTransport(logic);
    const uint16_t port = FreeLoopbackPort();
    SRawHost server(port);
    ASSERT_TRUE(client->Connect(C2String(u"127.0.0.1"), port));
    ASSERT_TRUE(PumpUntil([&] { client->Update(); server.Service(); }, [&] { return server.peer != nullptr; }));
    logic.m_Log.clear();

    // Accepts of 7 and 9 bytes do nothing; 8 bytes connect as client 2.
    server.Send({0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
    server.Send({0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00});
    server.Send({0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
    ASSERT_TRUE(PumpUntil([&] { server.Service(); client->Update(); }, [&] { return !logic.m_Log.empty(); }));
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2"}));
    EXPECT_EQ(client->GetOwnClientId(), 2u);
    // The client announces its link port.
    ASSERT_TRUE(PumpUntil([&] { server.Service(); client->Update(); }, [&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received[0].size(), kLinkPortSize);
    EXPECT_EQ(GetUInt16(server.received[0].data()), kLinkPort);
    EXPECT_EQ(GetInt32(server.received[0].data() + 4), client->GetLinkPort());

    // A ping is answered; game blocks go up with sender 0; other control ids do not.
    server.received.clear();
    server.Send({0x07, 0x00, 0x00, 0x00});
    server.Send({0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    server.Send({0xF5, 0x01, 0xAB});
    ASSERT_TRUE(PumpUntil([&] { server.Service(); client->Update(); },
                          [&] { return logic.m_Log.size() > 1 && !server.received.empty(); }));
    EXPECT_EQ(server.received[0], (std::vector<uint8_t>{0x08, 0x00}));
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2", "message 0:3"}));

    // Packet 1 from the server: kicked.
    logic.m_Log.clear();
    server.Send({0x01, 0x00});
    ASSERT_TRUE(PumpUntil([&] { server.Service(); client->Update(); }, [&] { return !logic.m_Log.empty(); }));
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 3:2", "end"}));
}

TEST_F(NetworkEnet, ServerSessionIdsEventsPingsAndBlocks)
{
    SHostAndTwo game(*this);
    auto& [hostLogic, logicA, logicB, serverLogic, host, port, a, b, joined] = game;
    ASSERT_TRUE(joined);
    EXPECT_EQ(a->GetOwnClientId(), 2u);
    EXPECT_EQ(b->GetOwnClientId(), 3u);
    ASSERT_EQ(serverLogic.m_Log.size(), 4u);
    EXPECT_EQ(serverLogic.m_Log[0].kind, 4);
    EXPECT_EQ(serverLogic.m_Log[1].kind, 6);
    EXPECT_EQ(serverLogic.m_Log[1].value, 2u);

    auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
    EXPECT_EQ(server->GetPing(2), CNetworkEnetServer::kUnmeasuredPing);
    EXPECT_EQ(server->GetPing(99), 0);
    m_clock.AdvanceMilliseconds(1001);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get()}); },
                          [&] { return server->GetPing(2) != CNetworkEnetServer::kUnmeasuredPing; }));
    EXPECT_EQ(server->GetPing(2), 0) << "the stepped clock stood still";

    const uint8_t block[] = {0xF5, 0x01, 0x10, 0x20};
    serverLogic.m_Log.clear();
    ASSERT_TRUE(a->Send(block, sizeof(block), true, 0));
    ASSERT_TRUE(server->SendToUser(3, block, sizeof(block), false, 1));
    EXPECT_FALSE(server->SendToUser(9, block, sizeof(block), true, 0));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); },
                          [&] { return !serverLogic.m_Log.empty() && !logicB.m_Log.empty(); }));
    EXPECT_EQ(serverLogic.m_Log.back().kind, 2) << "from client 2";
    EXPECT_EQ(serverLogic.m_Log.back().bytes, std::vector<uint8_t>(block, block + 4));
    EXPECT_EQ(logicB.m_Log.back().what, "message");
    EXPECT_EQ(logicB.m_Log.back().kind, 0) << "from the server";

    // A leaves: event 5 at the server; a later client gets id 4, not 2.
    serverLogic.m_Log.clear();
    a->Disconnect(1);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get()}); }, [&] { return !serverLogic.m_Log.empty(); }));
    EXPECT_EQ(serverLogic.m_Log[0].kind, 5);
    EXPECT_EQ(serverLogic.m_Log[0].value, 2u);
    ASSERT_TRUE(JoinGame(*host, *a, port));
    EXPECT_EQ(a->GetOwnClientId(), 4u);

    // Connecting while connected ends the old connection first.
    logicA.m_Log.clear();
    a->Connect(C2String(u"127.0.0.1"), port);
    ASSERT_GE(logicA.m_Log.size(), 2u);
    EXPECT_EQ(logicA.Summary()[0], "event 3:1");
    EXPECT_EQ(logicA.Summary()[1], "end");
}

TEST_F(NetworkEnet, KickedClientThatStaysIsDropped)
{
    CRecordingClientLogic hostLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    SRawHost stubborn(0, 1);
    platform::EnetPeer* toServer = platform::EnetConnect(stubborn.host, "127.0.0.1", port, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { host->Update(); stubborn.Service(); }, [&] { return !stubborn.received.empty(); }));
    // It speaks once, and the game hears of it.
    const uint8_t ignored[] = {kIgnored, 0};
    platform::EnetSend(toServer, 0, ignored, sizeof(ignored), true);
    ASSERT_TRUE(PumpUntil([&] { host->Update(); stubborn.Service(); }, [&] { return serverLogic.m_Log.size() == 2; }));
    auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
    server->DisconnectUser(2);
    host->Update();
    EXPECT_EQ(server->GetPing(2), CNetworkEnetServer::kUnmeasuredPing) << "listed until it leaves";
    m_clock.AdvanceMilliseconds(3001);
    host->Update();
    EXPECT_EQ(serverLogic.m_Log.back().what, "event");
    EXPECT_EQ(serverLogic.m_Log.back().kind, 5);
    EXPECT_EQ(server->GetClients().GetCount(), 0);
}

TEST_F(NetworkEnet, ServerStartsWithUnreadableMaxPlayers)
{
    for (int32_t maxPlayers : {0, -1})
    {
        CRecordingClientLogic hostLogic;
        CRecordingServerLogic serverLogic;
        auto host = MakeTransport(hostLogic);
        Host(*host, serverLogic, maxPlayers);
        EXPECT_NE(host->m_pServer, nullptr) << maxPlayers;
        CRecordingServerLogic other;
        EXPECT_FALSE(host->OpenServer(SServerSettings(), &other, 0)) << "one server per transport";
    }
}

TEST_F(NetworkEnet, DirectLinksComeUpThroughTheServerAndAreVerified)
{
    SHostAndTwo game(*this);
    auto& [hostLogic, logicA, logicB, serverLogic, host, port, a, b, joined] = game;
    ASSERT_TRUE(joined);
    ASSERT_TRUE(game.LinkPortKnown(2));

    // A stranger claiming to be client 2 from another port is refused once the
    // server's answer shows that client 2 takes links elsewhere.
    SRawHost impostor(0, 1);
    impostor.peer = platform::EnetConnect(impostor.host, "127.0.0.1", static_cast<uint16_t>(b->GetLinkPort()), 2, 2);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), b.get()}); impostor.Service(); },
                          [&] { return b->GetLinks().Contains(2); }));
    EXPECT_EQ(b->GetLinks().Get(2).m_nState, CNetworkEnet::kLinkUnverified);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), b.get()}); impostor.Service(); },
                          [&] { return !b->GetLinks().Contains(2); }));
    EXPECT_TRUE(impostor.received.empty()) << "no accept for an unverified link";

    // The real client 2 links up: packet 6, packet 3, then both sides connected.
    EXPECT_TRUE(a->ConnectToPeer(3));
    EXPECT_FALSE(a->ConnectToPeer(3)) << "requested, not yet known";
    ASSERT_TRUE(PumpUntil([&] { game.Update(); }, [&] { return game.Linked(); }));
    const uint8_t block[] = {0xF6, 0x01, 0x77};
    logicB.m_Log.clear();
    ASSERT_TRUE(a->SendToPeer(3, block, sizeof(block), true, 0));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({a.get(), b.get()}); }, [&] { return !logicB.m_Log.empty(); }));
    EXPECT_EQ(logicB.m_Log[0].kind, 2) << "the sender is the link's client id";

    // Packet 1 over the link: the entry stays, but is no longer connected.
    const uint8_t close[] = {0x01, 0x00};
    ASSERT_TRUE(a->SendToPeer(3, close, sizeof(close), true, 0));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({a.get(), b.get()}); }, [&] { return !b->HasPeer(2, true); }));
    EXPECT_TRUE(b->HasPeer(2, false));
    EXPECT_FALSE(b->RemovePeer(2)) << "an entry in its first state is forgotten with false";
    EXPECT_FALSE(b->HasPeer(2, false));
}

TEST_F(NetworkEnet, GameClosedFromTheServersOwnEventsIsDeletedAfterTheUpdate)
{
    // A server logic that closes the game on the first connection, as a host
    // that ends its game from a handler does.
    struct SClosingLogic : CRecordingServerLogic
    {
        void OnConnectionEvent(int32_t kind, uint32_t user, void* data) override
        {
            CRecordingServerLogic::OnConnectionEvent(kind, user, data);
            if (kind == 4)
                transport->DestroyServer();
        }
        CNetworkEnet* transport = nullptr;
    };
    CRecordingClientLogic hostLogic, clientLogic;
    SClosingLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    serverLogic.transport = host.get();
    const uint16_t port = Host(*host, serverLogic);
    auto client = MakeTransport(clientLogic);
    ASSERT_TRUE(client->Connect(C2String(u"127.0.0.1"), port));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), client.get()}); }, [&] { return !serverLogic.m_Log.empty(); }));
    EXPECT_EQ(host->m_pServer, nullptr);
    ASSERT_EQ(serverLogic.m_Log.size(), 1u) << "no event 6 for a game that was closed";
    host->Update();
}

TEST_F(NetworkEnet, PacketsThatTheReceiverNeverTakesAreLoggedWithTheirSender)
{
    CCapturedNetworkLines captured;
    CRecordingClientLogic hostLogic, clientLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    SRawHost rogue(0, 1);
    rogue.peer = platform::EnetConnect(rogue.host, "127.0.0.1", port, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { host->Update(); rogue.Service(); }, [&] { return !rogue.received.empty(); }));
    rogue.Send({kIgnored, 0x00}); // the game hears of a connection once it speaks
    ASSERT_TRUE(PumpUntil([&] { host->Update(); rogue.Service(); }, [&] { return serverLogic.m_Log.size() == 2; }));
    serverLogic.m_Log.clear();

    // Control packets that only clients receive, sent to the server by client 2;
    // packet 4 is one that clients send, so it stays quiet.
    const auto linkAddress = MakeLinkAddress(3, "127.0.0.1", 40000);
    const struct
    {
        std::vector<uint8_t> packet;
        const char* line; // nullptr: no line
    } serverCases[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, "Control packet 0 from client 2 dropped: a client's to receive"},
        {{0x01, 0x00}, "Control packet 1 from client 2 dropped: a client's to receive"},
        {std::vector<uint8_t>(linkAddress.begin(), linkAddress.end()),
         "Control packet 3 from client 2 dropped: a client's to receive"},
        {{0x04, 0x00}, nullptr},
    };
    for (const auto& row : serverCases)
    {
        captured.Lines().clear();
        rogue.Send(row.packet);
        // A game block behind it on the same ordered channel shows the row was read.
        rogue.Send({0xF5, 0x01, 0xAB});
        ASSERT_TRUE(PumpUntil([&] { rogue.Service(); host->Update(); }, [&] { return !serverLogic.m_Log.empty(); }));
        ASSERT_EQ(serverLogic.m_Log.size(), 1u) << "only the game block reaches the logic";
        EXPECT_EQ(serverLogic.m_Log[0].bytes.size(), 3u);
        serverLogic.m_Log.clear();
        EXPECT_EQ(captured.Lines(), row.line != nullptr ? std::vector<std::string>{row.line} : std::vector<std::string>{})
            << GetUInt16(row.packet.data());
    }

    // A peer that is neither the client's server nor one of its links has no
    // client id: the line names its address.
    auto client = MakeTransport(clientLogic);
    const uint16_t strangerPort = FreeLoopbackPort();
    SRawHost stranger(0, 1);
    platform::EnetPeer* unknown = platform::EnetConnect(stranger.host, "127.0.0.1", strangerPort, 2, 0);
    ASSERT_NE(unknown, nullptr);
    const std::string strangerLine =
        "Packet from 127.0.0.1:" + std::to_string(strangerPort) + " dropped: neither the server nor a link";
    const std::vector<uint8_t> clientCases[] = {
        {0xF5, 0x01, 0xAB},
        {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
        std::vector<uint8_t>(linkAddress.begin(), linkAddress.end()),
    };
    for (const std::vector<uint8_t>& packet : clientCases)
    {
        captured.Lines().clear();
        client->OnPacket(unknown, packet.data(), static_cast<uint32_t>(packet.size()));
        EXPECT_EQ(captured.Lines(), std::vector<std::string>{strangerLine}) << GetUInt16(packet.data());
    }
    EXPECT_TRUE(clientLogic.m_Log.empty());
    EXPECT_EQ(client->GetOwnClientId(), 0u) << "an accept from a stranger does not make the client connected";
}

// Two copies on one machine that pick the same link port: the second takes
// another port of the range and still offers direct links.
TEST_F(NetworkEnet, ClientsWhoseLinkPortsClashStillLinkUp)
{
    CRecordingClientLogic hostLogic, logicA, logicB;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    // One range and one (stepped) moment: both pick the same first port.
    const uint16_t base = FreeLoopbackPort();
    ASSERT_NE(base, 0);
    auto a = std::make_unique<CNetworkEnet>(&logicA, base, m_discoveryPort, FailingResolver);
    auto b = std::make_unique<CNetworkEnet>(&logicB, base, m_discoveryPort, FailingResolver);
    for (CNetworkEnet* client : {a.get(), b.get()})
    {
        ASSERT_TRUE(client->Initialize());
        ASSERT_TRUE(JoinGame(*host, *client, port));
        EXPECT_GE(client->GetLinkPort(), base);
        EXPECT_LT(client->GetLinkPort(), base + 100);
    }
    EXPECT_NE(b->GetLinkPort(), a->GetLinkPort());
    auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); },
                          [&] { return server->GetClients().Get(3)->m_nLinkPort == b->GetLinkPort(); }))
        << "the second client announces its port";
    ASSERT_TRUE(a->ConnectToPeer(3));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); },
                          [&] {
                              return a->HasPeer(3, true) && a->GetLinks().Get(3).m_nState == 3 &&
                                     b->GetLinks().Contains(2) && b->GetLinks().Get(2).m_nState == 3;
                          }));
}

// A link asked for that ended without a link keeps its entry; once the
// attempt is older than an attempt may take, asking again makes a new
// request: after a request the server did not answer (the client had not
// joined yet), and after a connect that never completed (the client
// announced a port nobody takes links on).
TEST_F(NetworkEnet, ALinkAttemptThatEndedWithoutALinkDoesNotBlockTheNext)
{
    enum EFirstEnd
    {
        kUnanswered,
        kConnectTimedOut,
    };
    for (const EFirstEnd firstEnd : {kUnanswered, kConnectTimedOut})
    {
        SCOPED_TRACE(firstEnd == kUnanswered ? "unanswered" : "connect timed out");
        CRecordingClientLogic hostLogic, logicA;
        CRecordingServerLogic serverLogic;
        auto host = MakeTransport(hostLogic);
        const uint16_t port = Host(*host, serverLogic);
        auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
        auto a = MakeTransport(logicA);
        ASSERT_TRUE(JoinGame(*host, *a, port));

        // Client 3: a bare host that takes links on its own port and accepts each as client 3.
        const uint16_t otherPort = FreeLoopbackPort();
        SRawHost other(otherPort);
        ASSERT_NE(other.host, nullptr);
        platform::EnetPeer* toServer = nullptr;
        bool joined = false;
        const auto serviceOther = [&] {
            platform::EnetEvent event;
            while (platform::EnetService(other.host, event, 0) > 0)
            {
                if (event.type == platform::EnetEventType::Connect && event.peer != toServer)
                {
                    const auto accept = MakeIdValue(kAccept, 3);
                    platform::EnetSend(event.peer, 0, accept.data(), accept.size(), true);
                }
                if (event.type == platform::EnetEventType::Receive && event.peer == toServer && event.length == 8 &&
                    GetUInt16(event.bytes) == kAccept)
                    joined = true;
                event.Release();
            }
        };
        const auto step = [&] {
            UpdateAll({host.get(), a.get()});
            serviceOther();
        };
        const auto join = [&] {
            toServer = platform::EnetConnect(other.host, "127.0.0.1", port, 2, 0);
            ASSERT_TRUE(PumpUntil(step, [&] { return joined; }));
        };
        const auto announce = [&](uint16_t linkPort) {
            const auto packet = MakeIdValue(kLinkPort, linkPort);
            platform::EnetSend(toServer, 0, packet.data(), packet.size(), true);
            ASSERT_TRUE(PumpUntil(step, [&] { return server->GetClients().Get(3)->m_nLinkPort == linkPort; }));
        };

        if (firstEnd == kUnanswered)
        {
            ASSERT_TRUE(a->ConnectToPeer(3)); // nobody is client 3 yet: no answer comes
            for (int32_t i = 0; i < 20; ++i)
                step();
            join();
            announce(otherPort);
            EXPECT_FALSE(a->ConnectToPeer(3)) << "asked, and not yet past the attempt's time";
        }
        else
        {
            join();
            announce(FreeLoopbackPort());
            ASSERT_TRUE(a->ConnectToPeer(3));
            ASSERT_TRUE(PumpUntil(step, [&] { return a->GetLinks().Get(3).m_nState == CNetworkEnet::kLinkConnecting; }));
            m_clock.AdvanceMilliseconds(CNetworkEnet::kLinkTimeoutMs + 1);
            a->Update();
            ASSERT_EQ(a->GetLinks().Get(3).m_nState, CNetworkEnet::kLinkRequested);
            announce(otherPort);
        }
        EXPECT_FALSE(a->HasPeer(3, true));
        m_clock.AdvanceMilliseconds(CNetworkEnet::kLinkTimeoutMs + 1);
        EXPECT_TRUE(a->ConnectToPeer(3)) << "a new request";
        EXPECT_TRUE(PumpUntil(step, [&] { return a->GetLinks().Get(3).m_nState == CNetworkEnet::kLinkConnected; }));
    }
}

// A link one client removes is gone on the other side too (its disconnect
// leaves before the reset), so the two can link again at once.
TEST_F(NetworkEnet, ALinkRemovedOnOneSideEndsOnTheOtherAndCanBeMadeAgain)
{
    SHostAndTwo game(*this);
    auto& [hostLogic, logicA, logicB, serverLogic, host, port, a, b, joined] = game;
    ASSERT_TRUE(joined);
    ASSERT_TRUE(game.LinkPortKnown(3));
    const auto linked = [&] { return game.Linked(); };
    ASSERT_TRUE(a->ConnectToPeer(3));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); }, linked));

    EXPECT_TRUE(a->RemovePeer(3));
    // Well within ENet's own time-out of a silent peer (5 s at the least).
    EXPECT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); },
                          [&] { return !b->GetLinks().Contains(2); }, 2000))
        << "the other side still holds the link";
    ASSERT_TRUE(a->ConnectToPeer(3));
    EXPECT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); }, linked));
}

namespace
{
// A raw ENet client that connects to the address and leaves, cycle after
// cycle, as a stranger who wants every id of the host would; it counts the
// ids the server gave it.
struct SConnectCycler
{
    SConnectCycler() : host(platform::EnetCreateHost(false, 0, 1, 2)) {}
    ~SConnectCycler() { platform::EnetDestroyHost(host); }

    // One cycle; the server's transport is serviced meanwhile. False when the cycle hung.
    bool Cycle(CNetworkEnet& server, const char* address, uint16_t port)
    {
        platform::EnetPeer* peer = platform::EnetConnect(host, address, port, 2, 0);
        if (peer == nullptr)
            return false;
        bool connected = false, answered = false, gone = false;
        auto service = [&] {
            server.Update();
            platform::EnetEvent event;
            while (platform::EnetService(host, event, 0) > 0)
            {
                if (event.type == platform::EnetEventType::Connect)
                    connected = true;
                if (event.type == platform::EnetEventType::Receive && event.length == kAcceptSize &&
                    GetUInt16(event.bytes) == kAccept)
                {
                    ++accepts;
                    answered = true;
                }
                if (event.type == platform::EnetEventType::Disconnect)
                    gone = true;
            }
        };
        if (!PumpUntil(service, [&] { return (connected && answered) || gone; }))
            return false;
        if (!gone)
        {
            platform::EnetDisconnect(peer, 0);
            if (!PumpUntil(service, [&] { return gone; }))
                return false;
        }
        // The server takes the leave before the next cycle.
        for (int32_t i = 0; i < 5; ++i)
            service();
        return true;
    }

    platform::EnetHost* host;
    int32_t accepts = 0;
};
} // namespace

// Item: one stranger that connected and left again and again used up every
// id and made the game create, greet and bid farewell to a user each time.
TEST_F(NetworkEnet, AStrangersStreamOfConnectionsLeavesTheLowestIdForTheNextPlayer)
{
    CRecordingClientLogic hostLogic, playerLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);

    SConnectCycler stranger;
    const int32_t cycles = 3 * CNetworkEnetServer::kConnectsPerAddress;
    for (int32_t cycle = 0; cycle < cycles; ++cycle)
        ASSERT_TRUE(stranger.Cycle(*host, "127.0.0.1", port)) << cycle;
    EXPECT_EQ(stranger.accepts, CNetworkEnetServer::kConnectsPerAddress) << "the rest were refused";
    EXPECT_TRUE(serverLogic.m_Log.empty()) << "a connection that never spoke is no user of the game";
    EXPECT_EQ(server->GetClients().GetCount(), 0);

    // A stranger that stays without a word is let go, its id at once free.
    // (Loopback is one address: the player comes from it too, once the
    // stranger's window has passed.)
    m_clock.AdvanceMilliseconds(CNetworkEnetServer::kConnectWindowMs);
    SRawHost silent(0, 1);
    platform::EnetConnect(silent.host, "127.0.0.1", port, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { host->Update(); silent.Service(); }, [&] { return !silent.received.empty(); }));
    EXPECT_EQ(server->GetClients().GetCount(), 1);
    m_clock.AdvanceMilliseconds(CNetworkEnetServer::kFirstWordMs + 1);
    host->Update();
    EXPECT_EQ(server->GetClients().GetCount(), 0);
    EXPECT_TRUE(serverLogic.m_Log.empty());

    // The player gets the lowest id; the game hears of it once it speaks.
    auto player = MakeTransport(playerLogic);
    ASSERT_TRUE(JoinGame(*host, *player, port));
    EXPECT_EQ(player->GetOwnClientId(), 2u);
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), player.get()}); },
                          [&] { return serverLogic.m_Log.size() == 2; }));
    EXPECT_EQ(serverLogic.m_Log[0].kind, 4);
    EXPECT_EQ(serverLogic.m_Log[0].value, 2u);
    EXPECT_EQ(serverLogic.m_Log[1].kind, 6);

}

TEST_F(NetworkEnet, AFreedIdIsHeldForAWhileThenTheLowestIsGivenAgain)
{
    SHostAndTwo game(*this);
    auto& [hostLogic, logicA, logicB, serverLogic, host, port, a, b, joined] = game;
    ASSERT_TRUE(joined);
    ASSERT_EQ(b->GetOwnClientId(), 3u);
    auto leave = [&] {
        serverLogic.m_Log.clear();
        a->Disconnect(1);
        return PumpUntil([&] { UpdateAll({host.get(), a.get()}); },
                         [&] { return !serverLogic.m_Log.empty() && serverLogic.m_Log.back().kind == 5; });
    };
    ASSERT_TRUE(leave());
    // 2 is held: a late block of its old user must not be the new one's.
    ASSERT_TRUE(JoinGame(*host, *a, port));
    EXPECT_EQ(a->GetOwnClientId(), 4u);
    ASSERT_TRUE(leave());
    m_clock.AdvanceMilliseconds(CNetworkEnetServer::kIdHoldMs - 1);
    ASSERT_TRUE(JoinGame(*host, *a, port));
    EXPECT_EQ(a->GetOwnClientId(), 5u) << "2 and 4 are still held";
    ASSERT_TRUE(leave());
    m_clock.AdvanceMilliseconds(CNetworkEnetServer::kIdHoldMs);
    ASSERT_TRUE(JoinGame(*host, *a, port));
    EXPECT_EQ(a->GetOwnClientId(), 2u) << "the lowest free id once its hold has passed";
}

// Item: a copy that died was noticed after 12-16 s over the LAN.
TEST_F(NetworkEnet, EveryPeerOfTheGameGivesUpADeadCopyWithinAFewSeconds)
{
    SHostAndTwo game(*this);
    auto& [hostLogic, logicA, logicB, serverLogic, host, port, a, b, joined] = game;
    ASSERT_TRUE(joined);
    CNetworkEnetServer* server = game.Server();
    ASSERT_TRUE(game.LinkPortKnown(3));
    ASSERT_TRUE(a->ConnectToPeer(3));
    ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), a.get(), b.get()}); },
                          [&] { return a->GetLinks().Contains(3) && a->GetLinks().Get(3).m_nState == 3 &&
                                       b->GetLinks().Contains(2) && b->GetLinks().Get(2).m_nState == 3; }));
    const struct
    {
        const char* peer;
        platform::EnetPeer* handle;
    } peers[] = {
        {"the server's peer of a client", server->GetClients().Get(2)->m_pPeer},
        {"a client's peer of the server", a->GetServerPeer()},
        {"the link a client opened", a->GetLinks().Get(3).m_pPeer},
        {"the link a client took", b->GetLinks().Get(2).m_pPeer},
    };
    for (const auto& row : peers)
    {
        uint32_t limit = 0, minimum = 0, maximum = 0;
        ASSERT_TRUE(platform::EnetGetTimeout(row.handle, limit, minimum, maximum)) << row.peer;
        EXPECT_EQ(limit, CNetworkEnet::kPeerTimeoutLimit) << row.peer;
        EXPECT_EQ(minimum, CNetworkEnet::kPeerTimeoutMinimumMs) << row.peer;
        EXPECT_EQ(maximum, CNetworkEnet::kPeerTimeoutMaximumMs) << row.peer;
    }
    EXPECT_LE(CNetworkEnet::kPeerTimeoutMaximumMs, 5000u) << "a few seconds";
}

// The same shape as the service's server: a flooding peer's packets are taken
// a bounded number per frame, all of them in the end and in order.
TEST_F(NetworkEnet, AFrameTakesABoundedNumberOfEventsAndTheRestWait)
{
    CRecordingClientLogic hostLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    SRawHost flooder(0, 1);
    flooder.peer = platform::EnetConnect(flooder.host, "127.0.0.1", port, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { host->Update(); flooder.Service(); }, [&] { return !flooder.received.empty(); }));
    const int32_t flood = 3 * CNetworkEnet::kMostEventsPerFrame;
    for (int32_t i = 0; i < flood; ++i)
        flooder.Send({0xF5, 0x01, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
    // The blocks the game heard, not the connection's events 4 and 6.
    auto blocks = [&] {
        return static_cast<size_t>(std::count_if(serverLogic.m_Log.begin(), serverLogic.m_Log.end(),
                                                 [](const SNetLogEntry& entry) { return entry.what == "message"; }));
    };
    size_t most = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            flooder.Service();
            const size_t before = blocks();
            host->Update();
            most = std::max(most, blocks() - before);
        },
        [&] { return blocks() >= static_cast<size_t>(flood); }, 30000));
    EXPECT_LE(most, static_cast<size_t>(CNetworkEnet::kMostEventsPerFrame));
    const SNetLogEntry& last = serverLogic.m_Log.back();
    ASSERT_EQ(last.bytes.size(), 4u);
    EXPECT_EQ(last.bytes[2] | (last.bytes[3] << 8), flood - 1);
}

namespace
{
// Runs the step for the given real time: ENet's time-outs run on the real clock.
void PumpFor(std::chrono::milliseconds span, const std::function<void()>& step)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end)
    {
        step();
        platform::Sleep(5);
    }
}

// Longer than any peer waits for an answer, so a host left unserviced that
// long was given up unless something serviced it.
constexpr std::chrono::milliseconds kLongStep{CNetworkEnet::kPeerTimeoutMaximumMs + 1500};

int32_t CountEvents(const std::vector<SNetLogEntry>& log, int32_t kind)
{
    return static_cast<int32_t>(std::count_if(log.begin(), log.end(), [kind](const SNetLogEntry& entry) {
        return entry.what == "event" && entry.kind == kind;
    }));
}
} // namespace

// A level load holds a copy's frame loop for seconds. Whichever side stands
// still, the other keeps it, and what it sent meanwhile arrives in order.
TEST_F(NetworkEnet, ACopyWhoseFramesStandStillForALongStepStaysInTheGame)
{
    for (const bool hostStandsStill : {true, false})
    {
        SCOPED_TRACE(hostStandsStill ? "the host loads" : "the joiner loads");
        CRecordingClientLogic hostLogic, joinerLogic;
        CRecordingServerLogic serverLogic;
        auto host = MakeTransport(hostLogic);
        const uint16_t port = Host(*host, serverLogic);
        auto joiner = MakeTransport(joinerLogic);
        ASSERT_TRUE(JoinGame(*host, *joiner, port));
        auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
        serverLogic.m_Log.clear();
        joinerLogic.m_Log.clear();

        // The side that moves sends a numbered block every few frames.
        CNetworkEnet& mover = hostStandsStill ? *joiner : *host;
        uint16_t sent = 0;
        PumpFor(kLongStep, [&] {
            mover.Update();
            const uint8_t block[] = {0xF5, 0x01, static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8)};
            const bool queued = hostStandsStill ? joiner->Send(block, sizeof(block), true, 0)
                                                : server->SendToUser(2, block, sizeof(block), true, 0);
            sent = static_cast<uint16_t>(sent + (queued ? 1 : 0));
        });
        ASSERT_GT(sent, 0);

        std::vector<SNetLogEntry>& heard = hostStandsStill ? serverLogic.m_Log : joinerLogic.m_Log;
        auto blocks = [&] {
            std::vector<uint16_t> order;
            for (const SNetLogEntry& entry : heard)
                if (entry.what == "message" && entry.bytes.size() == 4)
                    order.push_back(static_cast<uint16_t>(entry.bytes[2] | (entry.bytes[3] << 8)));
            return order;
        };
        ASSERT_TRUE(PumpUntil([&] { UpdateAll({host.get(), joiner.get()}); },
                              [&] { return blocks().size() >= sent; }, 30000));
        std::vector<uint16_t> expected(sent);
        for (uint16_t i = 0; i < sent; ++i)
            expected[i] = i;
        EXPECT_EQ(blocks(), expected);
        EXPECT_EQ(CountEvents(serverLogic.m_Log, 5), 0) << "the server kept client 2";
        EXPECT_EQ(CountEvents(joinerLogic.m_Log, 3), 0) << "the joiner kept its server";
        EXPECT_EQ(joiner->m_nConnectionState, 3);
        EXPECT_NE(server->GetClients().FindValue(2), nullptr);
    }
}

// Keeping a copy in the game has an end: one whose frames never come back
// (a hung game thread) is given up as a dead one is.
TEST_F(NetworkEnet, ACopyWhoseFramesNeverComeBackIsGivenUp)
{
    CRecordingClientLogic hostLogic, joinerLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic);
    auto joiner = MakeTransport(joinerLogic);
    ASSERT_TRUE(JoinGame(*host, *joiner, port));
    serverLogic.m_Log.clear();
    const uint32_t before = platform::EnetSetLongestKeptGap(500);
    const bool givenUp = PumpUntil([&] { host->Update(); }, [&] { return CountEvents(serverLogic.m_Log, 5) > 0; },
                                   60000);
    platform::EnetSetLongestKeptGap(before);
    EXPECT_TRUE(givenUp);
}

// While the host stands still, a client leaves and another connects in the
// slot it left. What the host sends its old client from inside the long step
// reaches nobody, and the game hears the leave before the new connection.
TEST_F(NetworkEnet, AConnectionThatEndsWhileTheHostStandsStillKeepsItsSlotFromTheNextUntilTheHostHears)
{
    CRecordingClientLogic hostLogic, firstLogic;
    CRecordingServerLogic serverLogic;
    auto host = MakeTransport(hostLogic);
    const uint16_t port = Host(*host, serverLogic, 1);
    auto* server = static_cast<CNetworkEnetServer*>(host->m_pServer);
    auto first = MakeTransport(firstLogic);
    ASSERT_TRUE(JoinGame(*host, *first, port));
    platform::EnetPeer* slot = server->GetClients().Get(2)->m_pPeer;
    serverLogic.m_Log.clear();

    // From here the host's frames stand still. The leave has reached its
    // ENet once a send to the old client no longer goes.
    first->Disconnect(1);
    const uint8_t probe[] = {0xF5, 0x01, 0x00};
    ASSERT_TRUE(PumpUntil([&] { first->Update(); },
                          [&] { return !server->SendToUser(2, probe, sizeof(probe), false, 0); }, 30000));
    SRawHost next(0, 1);
    ASSERT_NE(platform::EnetConnect(next.host, "127.0.0.1", port, 2, 0), nullptr);
    ASSERT_TRUE(PumpUntil([&] { next.Service(); }, [&] { return next.peer != nullptr; }, 30000));
    PumpFor(std::chrono::milliseconds(500), [&] { next.Service(); }); // the host takes the connection's last ack
    const uint8_t block[] = {0xF5, 0x01, 0x5A};
    EXPECT_FALSE(server->SendToUser(2, block, sizeof(block), true, 0)) << "the old client's peer is gone";
    PumpFor(std::chrono::milliseconds(500), [&] { next.Service(); });
    EXPECT_TRUE(serverLogic.m_Log.empty()) << "nothing reaches the game from its long step";

    // The frames come back: the leave first, then the connection in the old slot.
    ASSERT_TRUE(PumpUntil([&] { host->Update(); next.Service(); }, [&] {
        return server->GetClients().GetCount() == 1 && !server->GetClients().Contains(2);
    }));
    ASSERT_FALSE(serverLogic.m_Log.empty());
    EXPECT_EQ(serverLogic.m_Log[0].kind, 5);
    EXPECT_EQ(serverLogic.m_Log[0].value, 2u);
    EXPECT_EQ(server->GetClients().begin()->second->m_pPeer, slot) << "ENet gave the new connection the old slot";
    PumpFor(std::chrono::milliseconds(300), [&] { host->Update(); next.Service(); });
    EXPECT_FALSE(next.received.empty()) << "the server took the new connection in";
    for (const std::vector<uint8_t>& packet : next.received)
        EXPECT_NE(packet, std::vector<uint8_t>(block, block + sizeof(block))) << "the old client's block";
}
