// The Steam game server over the local online service (in-process): start,
// lobby, tickets and the service's verdict, pings, refusals, the published
// description. Its sends are recorded on the peer interface it is given.
#include "net/CNetworkSteamServer.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"
#include "platform/OnlineServiceProtocol.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/SteamWireSupport.h"
#include "tests/platform/OnlineServiceRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
class NetworkSteamServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.Started());
        ASSERT_TRUE(SteamAPI_Init());
        platform::SetClockSource(&clock);
        SServerSettings settings;
        settings.m_GamePort = 27015;
        settings.m_GameName = u"Host game";
        ASSERT_TRUE(server.Start(settings));
        ASSERT_TRUE(Pump([&] { return server.m_nState == 2; }));
        own = SteamUser()->GetSteamID();
    }
    void TearDown() override
    {
        server.Stop();
        platform::SetClockSource(nullptr);
        SteamAPI_Shutdown();
    }
    template <class F> bool Pump(F done)
    {
        return PumpUntil(
            [&] {
                SteamAPI_RunCallbacks();
                server.Update();
            },
            done);
    }
    std::vector<uint8_t> Ticket()
    {
        uint8_t ticket[1024] = {};
        uint32 length = 0;
        SteamUser()->GetAuthSessionTicket(ticket, 1024, &length);
        const auto packet = steam_packets::MakeTicket(ticket, length);
        return std::vector<uint8_t>(packet.begin(), packet.end());
    }
    void Feed(const std::vector<uint8_t>& packet, CSteamID from)
    {
        server.HandlePacket(packet.data(), static_cast<uint32_t>(packet.size()), from);
    }
    std::vector<std::string> Events() const
    {
        std::vector<std::string> out;
        for (const SNetLogEntry& entry : logic.m_Log)
            out.push_back(entry.what + " " + std::to_string(entry.kind) + ":" + std::to_string(entry.value));
        return out;
    }
    // Admits the own user as client 2.
    void Admit()
    {
        Feed(Ticket(), own);
        ASSERT_TRUE(Pump([&] { return logic.m_Log.size() >= 2; }));
        ASSERT_EQ(Events(), (std::vector<std::string>{"event 4:2", "event 6:2"}));
    }

    OnlineServiceRunner runner;
    platform::SteppedClock clock{5000000};
    CRecordingNetworking wire;
    CRecordingServerLogic logic;
    CNetworkSteamServer server{nullptr, &logic, &wire};
    CSteamID own;
};
} // namespace

TEST_F(NetworkSteamServerTest, AGreetingIsWelcomedAndAGoodTicketAccepted)
{
    EXPECT_TRUE(server.IsLoggedOn());
    EXPECT_TRUE(server.GetLobby().IsValid());
    Feed({26, 0}, UserId(77)); // anyone may greet
    ASSERT_EQ(wire.sent.size(), 1u);
    const std::vector<uint8_t>& welcome = wire.sent[0].bytes;
    ASSERT_EQ(welcome.size(), 152u);
    EXPECT_EQ(Hex(welcome, 8), "01 00 00 00 00 00 00 00");
    EXPECT_EQ(steam_packets::GetUInt64(welcome.data() + 8), server.GetGameServerSteamId().ConvertToUint64());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(welcome.data() + 17)), "Host game");
    EXPECT_EQ(wire.sent[0].type, k_EP2PSendReliable);

    wire.sent.clear();
    Admit();
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(wire.sent[0].target, own);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "03 00 00 00 02 00 00 00");
    CSteamID steamId;
    ASSERT_TRUE(server.GetClientSteamId(2, steamId));
    EXPECT_EQ(steamId, own);
    EXPECT_FALSE(server.GetClientSteamId(3, steamId));
    uint32_t id = 0;
    EXPECT_TRUE(server.FindClientBySteamId(own, id));
    EXPECT_EQ(id, 2u);

    // A second ticket from a client does nothing.
    Feed(Ticket(), own);
    Pump([] { return false; });
    EXPECT_EQ(logic.m_Log.size(), 2u);
}

TEST_F(NetworkSteamServerTest, MalformedTicketsAreDropped)
{
    CCapturedNetworkLines captured;
    struct Case
    {
        const char* what;
        size_t size;
        uint32_t statedLength;
    };
    const Case cases[] = {
        {"1031 bytes", 1031, 100}, {"1033 bytes", 1033, 100}, {"length 0", 1032, 0}, {"length 1025", 1032, 1025},
        {"length 0xFFFFFFFF", 1032, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> packet(c.size, 0);
        packet[0] = 28;
        for (size_t i = 0; i < 4 && 1028 + i < c.size; ++i)
            packet[1028 + i] = static_cast<uint8_t>(c.statedLength >> (8 * i));
        Feed(packet, own);
        EXPECT_TRUE(logic.m_Log.empty()) << c.what;
        EXPECT_TRUE(wire.sent.empty()) << c.what;
    }
    // Each refusal is logged with its sender, the first three of one sender in full.
    const std::string line =
        "Ticket from service user " + std::to_string(own.ConvertToUint64()) + " dropped: its length does not fit the packet";
    EXPECT_EQ(CCapturedNetworkLines::Lines(), (std::vector<std::string>{line, line, line}));
    // Tickets that fit their packet but that the service refuses: each sender
    // is kicked, and the line says where the ticket was refused.
    std::vector<uint8_t> forged = Ticket();
    forged[10] ^= 0xFF;
    std::vector<uint8_t> shortTicket = Ticket();
    shortTicket[1028] = 100; // 100 of the packet's bytes: not a ticket the service wrote
    const auto user = [](uint32_t account) { return std::to_string(UserId(account).ConvertToUint64()); };
    const struct
    {
        const char* what;
        std::vector<uint8_t> packet;
        uint32_t account;
        std::string line;
    } refused[] = {
        {"forged bytes", forged, 1234, "Ticket of service user " + user(1234) + " refused by the service's verdict"},
        {"another user's ticket", Ticket(), 1235,
         "Ticket of service user " + user(1235) + " refused by the service's verdict"},
        {"a ticket of 100 bytes", shortTicket, 1236,
         "Ticket from service user " + user(1236) + " refused: no session begins with it"},
    };
    for (const auto& row : refused)
    {
        captured.Lines().clear();
        wire.sent.clear();
        Feed(row.packet, UserId(row.account));
        Pump([&] { return !wire.sent.empty(); });
        ASSERT_FALSE(wire.sent.empty()) << row.what;
        EXPECT_EQ(Hex(wire.sent.back().bytes, 99), "02 00") << row.what;
        uint32_t id = 0;
        EXPECT_FALSE(server.FindClientBySteamId(UserId(row.account), id)) << row.what;
        EXPECT_EQ(captured.Lines(), std::vector<std::string>{row.line}) << row.what;
    }
}

TEST_F(NetworkSteamServerTest, UntilTheVerdictOnlyTheTicketAndPongsCount)
{
    CCapturedNetworkLines captured;
    Feed(Ticket(), own);
    EXPECT_TRUE(Events().empty()) << "no id and no user before the verdict";
    EXPECT_EQ(server.GetPendingTicketCount(), 1);
    // Before the service's verdict: a game packet and a link request are dropped.
    server.HandlePacket(reinterpret_cast<const uint8_t*>("\xF5\x01\x09"), 3, own);
    Feed({29, 0, 0, 0, 2, 0, 0, 0}, own);
    EXPECT_TRUE(logic.m_Log.empty());
    EXPECT_TRUE(wire.sent.empty());
    const std::string sender = std::to_string(own.ConvertToUint64());
    EXPECT_EQ(CCapturedNetworkLines::Lines(),
              (std::vector<std::string>{"Game packet from service user " + sender + " dropped: not a verified client",
                                        "Link request from service user " + sender +
                                            " dropped: not verified or a wrong size"}));
    ASSERT_TRUE(Pump([&] { return logic.m_Log.size() >= 2; }));
    EXPECT_EQ(server.GetPendingTicketCount(), 0);
    wire.sent.clear();
    server.HandlePacket(reinterpret_cast<const uint8_t*>("\xF5\x01\x09"), 3, own);
    Feed({29, 0, 0, 0, 2, 0, 0}, own); // 7 bytes: dropped
    Feed({29, 0, 0, 0, 2, 0, 0, 0}, own);
    Feed({29, 0, 0, 0, 9, 0, 0, 0}, own); // unknown id: nothing
    EXPECT_EQ(Events(), (std::vector<std::string>{"event 4:2", "event 6:2", "message 2:3"}));
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 8), "04 00 00 00 02 00 00 00");
    // A stranger's game packet goes nowhere.
    server.HandlePacket(reinterpret_cast<const uint8_t*>("\xF5\x01\x09"), 3, UserId(4321));
    EXPECT_EQ(logic.m_Log.size(), 3u);
    EXPECT_EQ(CCapturedNetworkLines::Lines().back(), "Game packet from service user " +
                                                          std::to_string(UserId(4321).ConvertToUint64()) +
                                                          " dropped: not a verified client");
}

TEST_F(NetworkSteamServerTest, PingsAreMeasuredOncePerSecond)
{
    Admit();
    EXPECT_EQ(server.GetPing(2), 999);
    EXPECT_EQ(server.GetPing(3), 0);
    wire.sent.clear();
    clock.AdvanceMilliseconds(1001);
    server.Update();
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "1F 00 00 00");
    EXPECT_EQ(wire.sent[0].type, k_EP2PSendUnreliable);
    clock.AdvanceMilliseconds(37);
    Feed({32, 0, 0, 0}, UserId(555)); // not a client: nothing
    Feed({32, 0, 0, 0}, own);
    EXPECT_EQ(server.GetPing(2), 37);
}

TEST_F(NetworkSteamServerTest, ABannedPlayerIsRefusedAndIdsAreNotReused)
{
    Admit();
    server.QueueClientRemoval(2);
    server.QueueClientRemoval(9); // unknown: nothing
    EXPECT_EQ(server.GetRefusedPlayers().GetCount(), 1);
    server.DisconnectUser(2);
    EXPECT_EQ(Events().back(), "event 5:2");
    EXPECT_EQ(Hex(wire.sent.back().bytes, 99), "02 00");
    wire.sent.clear();
    Feed(Ticket(), own);
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "02 00");
    EXPECT_TRUE(server.GetClients().IsEmpty());
}

TEST_F(NetworkSteamServerTest, AFarewellRemovesTheClientAndItsIdIsHeldForAWhile)
{
    Admit();
    Feed({27, 0}, own);
    EXPECT_EQ(Events().back(), "event 5:2");
    EXPECT_TRUE(server.GetClients().IsEmpty());
    Feed(Ticket(), own);
    ASSERT_TRUE(Pump([&] { return Events().back() == "event 6:3"; })) << "2 is held";
    Feed({27, 0}, own);
    clock.AdvanceMilliseconds(CNetworkSteamServer::kIdHoldMs);
    Feed(Ticket(), own);
    ASSERT_TRUE(Pump([&] { return Events().back() == "event 6:2"; })) << "the lowest id once its hold has passed";
}

// Item: every refused ticket spent an id and told the game of a user, so one
// stranger could use up every id before the next player came.
TEST_F(NetworkSteamServerTest, AStreamOfRefusedTicketsCostsNoIdAndTheNextPlayerGetsTheLowest)
{
    // Tickets of the size the service issues, which it begins a session with
    // and then refuses: nobody was given them.
    uint8_t forged[platform::online::kTicketBytes] = {};
    const int32_t tickets = 3 * CNetworkSteamServer::kMostPendingTickets;
    int32_t kicks = 0;
    for (int32_t i = 0; i < tickets; ++i)
    {
        forged[0] = static_cast<uint8_t>(i);
        forged[1] = static_cast<uint8_t>(i >> 8);
        const auto packet = steam_packets::MakeTicket(forged, sizeof(forged));
        const CSteamID stranger = UserId(9000 + static_cast<uint32_t>(i % 4));
        Feed(std::vector<uint8_t>(packet.begin(), packet.end()), stranger);
        ASSERT_TRUE(Pump([&] {
            kicks = 0;
            for (const auto& sent : wire.sent)
                kicks += Hex(sent.bytes, 2) == "02 00" ? 1 : 0;
            return kicks == i + 1;
        })) << i;
    }
    EXPECT_TRUE(logic.m_Log.empty()) << "the game heard of no user";
    EXPECT_TRUE(server.GetClients().IsEmpty());
    EXPECT_EQ(server.GetPendingTicketCount(), 0);
    Admit(); // client 2
}

// Item: each ticket made a round trip to the service inside the host's frame,
// which a service slow to answer held for the call's whole time-out, and the
// ticket was then refused.
TEST_F(NetworkSteamServerTest, ATicketWaitsForTheVerdictWithoutHoldingTheFrame)
{
    const std::vector<uint8_t> ticket = Ticket();
    const std::function<void()> release = runner.Hold();
    Feed(ticket, own);
    EXPECT_EQ(server.GetPendingTicketCount(), 1);
    EXPECT_TRUE(wire.sent.empty()) << "not refused";
    EXPECT_TRUE(logic.m_Log.empty());
    release();
    ASSERT_TRUE(Pump([&] { return logic.m_Log.size() >= 2; }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"event 4:2", "event 6:2"}));
}

// Item: the server read packets while any waited, so a flooding peer held the host's frame.
TEST_F(NetworkSteamServerTest, AFrameReadsABoundedNumberOfPacketsAndTheRestWait)
{
    Admit();
    logic.m_Log.clear();
    const int32_t flood = 2 * CNetworkSteamServer::kMostPacketsPerFrame + 10;
    for (int32_t i = 0; i < flood; ++i)
        wire.incoming[1].push_back({own, {0xF5, 0x01, static_cast<uint8_t>(i)}, k_EP2PSendReliable, 1});
    wire.incoming[0].push_back({own, {0xF6, 0x01, 0x00}, k_EP2PSendReliable, 0});
    server.Update();
    ASSERT_EQ(logic.m_Log.size(), static_cast<size_t>(CNetworkSteamServer::kMostPacketsPerFrame) + 1)
        << "each channel its bound";
    EXPECT_EQ(logic.m_Log[0].bytes[0], 0xF6) << "a flood on one channel does not keep the other waiting";
    server.Update();
    server.Update();
    ASSERT_EQ(logic.m_Log.size(), static_cast<size_t>(flood) + 1);
    EXPECT_EQ(logic.m_Log.back().bytes[2], static_cast<uint8_t>(flood - 1)) << "in order";
}

TEST_F(NetworkSteamServerTest, TicketsAwaitingTheVerdictAreBounded)
{
    uint8_t forged[platform::online::kTicketBytes] = {};
    for (int32_t i = 0; i <= CNetworkSteamServer::kMostPendingTickets; ++i)
    {
        forged[0] = static_cast<uint8_t>(i);
        const auto packet = steam_packets::MakeTicket(forged, sizeof(forged));
        Feed(std::vector<uint8_t>(packet.begin(), packet.end()), UserId(7000 + static_cast<uint32_t>(i)));
    }
    EXPECT_EQ(server.GetPendingTicketCount(), CNetworkSteamServer::kMostPendingTickets);
    ASSERT_FALSE(wire.sent.empty());
    EXPECT_EQ(wire.sent.back().target, UserId(7000 + CNetworkSteamServer::kMostPendingTickets));
    EXPECT_EQ(Hex(wire.sent.back().bytes, 2), "02 00") << "the one past the bound is refused at once";
    ASSERT_TRUE(Pump([&] { return server.GetPendingTicketCount() == 0; })) << "each verdict ends its wait";
    EXPECT_TRUE(logic.m_Log.empty());
}

TEST_F(NetworkSteamServerTest, TheDescriptionGoesIntoTheLobbyOnlyWhenItChanges)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    SServerGameInfo info;
    info.m_GameName = u"First";
    info.m_MaxPlayers = 3;
    info.m_Map = u"Harbour";
    info.m_Level = 12;
    info.m_Safety = true;
    info.m_LevelLimitLow = 5;
    server.SetGameInfo(info);
    const CSteamID lobby = server.GetLobby();
    struct Key
    {
        const char* key;
        const char* value;
    };
    const Key keys[] = {
        {"name", "First"}, {"max_player_count", "3"}, {"game_mode", "0"}, {"map", "Harbour"}, {"level", "12"},
        {"difficulty", "0"}, {"safety", "1"}, {"levellimit_low", "5"}, {"levellimit_high", "-1"},
        {"advance_level", "-1"}, {"hardcore", "0"}, {"password", "0"},
    };
    ASSERT_TRUE(Pump([&] { return std::string(matchmaking->GetLobbyData(lobby, "password")) == "0"; }));
    for (const Key& k : keys)
        EXPECT_STREQ(matchmaking->GetLobbyData(lobby, k.key), k.value) << k.key;
    // Equal by the description's rule (the name's case, the region): nothing written.
    SServerGameInfo same = info;
    same.m_GameName = u"FIRST";
    same.m_Region = u"ZZ";
    server.SetGameInfo(same);
    // Our own write after it: once it is seen, a write of the name would be too.
    matchmaking->SetLobbyData(lobby, "level", "77");
    ASSERT_TRUE(Pump([&] { return std::string(matchmaking->GetLobbyData(lobby, "level")) == "77"; }));
    EXPECT_STREQ(matchmaking->GetLobbyData(lobby, "name"), "First");
    info.m_Level = 13;
    server.SetGameInfo(info);
    ASSERT_TRUE(Pump([&] { return std::string(matchmaking->GetLobbyData(lobby, "level")) == "13"; }));
    EXPECT_STREQ(matchmaking->GetLobbyData(lobby, "level"), "13");
}
