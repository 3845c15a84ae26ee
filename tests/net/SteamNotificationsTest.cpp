// What the Steam transport does with the service's notifications, delivered
// through the layer's own callbacks from the local online service
// (in-process): peer sessions asked for by the server and by strangers, a
// peer that cannot be reached, a rich-presence join, a lobby's game server, a
// lobby invitation, the end of the service, and the service connection's own
// state.
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamLobby.h"
#include "net/CNetworkSteamServer.h"
#include "net/CSteamHolder.h"
#include "net/SServerSettings.h"
#include "platform/Clock.h"
#include "platform/OnlineClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/OnlineServiceRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
int g_battleExits = 0;
void CountBattleExit()
{
    ++g_battleExits;
}

class SteamNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.Started());
        ASSERT_TRUE(SteamAPI_Init());
        platform::SetClockSource(&clock);
        own = SteamUser()->GetSteamID().ConvertToUint64();
    }
    void TearDown() override
    {
        transport.reset();
        CNetworkSteam::SetBattleExitHook(nullptr);
        CSteamHolder::DestroyInstance();
        platform::SetClockSource(nullptr);
        SteamAPI_Shutdown();
    }
    template <class F> bool Pump(F done, int32_t timeoutMs = 3000)
    {
        return PumpUntil(
            [&] {
                SteamAPI_RunCallbacks();
                transport->Update();
            },
            done, timeoutMs);
    }
    // A server of this transport on port 27015, running with its lobby.
    CNetworkSteamServer* OpenServer()
    {
        SServerSettings settings;
        settings.m_GamePort = 27015;
        if (!transport->OpenServer(settings, &serverLogic, 0))
            return nullptr;
        CNetworkSteamServer* server = transport->GetSteamServer();
        return Pump([&] { return server->m_nState == 2; }) ? server : nullptr;
    }
    // Joins the own server: connected as client 2.
    bool JoinOwnServer(CNetworkSteamServer* server)
    {
        return transport->ConnectToServer(server->GetGameServerSteamId()) &&
               Pump([&] { return transport->m_nConnectionState == 3; });
    }

    OnlineServiceRunner runner;
    platform::SteppedClock clock{5000000};
    CRecordingClientLogic clientLogic;
    CRecordingServerLogic serverLogic;
    std::unique_ptr<CNetworkSteam> transport = std::make_unique<CNetworkSteam>(&clientLogic);
    uint64_t own = 0;
};
} // namespace

TEST_F(SteamNotificationsTest, ARichPresenceJoinConnectsOnlyToAWellFormedAddress)
{
    CNetworkSteamServer* server = OpenServer();
    ASSERT_NE(server, nullptr);
    // Read with "%d" each of these would reach a server (the last two this one).
    for (const char* text : {"1.2.3.4", "1.2.3.999:1", "127.0.0.1", "127.0.0.1:27015x", "127.0.0.1:+27015"})
    {
        ASSERT_TRUE(runner.RaiseEvent(own, 337, {own}, text));
        EXPECT_FALSE(Pump([&] { return transport->m_nConnectionState != 0; }, 300)) << text;
    }
    ASSERT_TRUE(runner.RaiseEvent(own, 337, {own}, "127.0.0.1:27015"));
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 3; }));
    EXPECT_EQ(transport->GetServerId(), server->GetGameServerSteamId());
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"event 0:2"}));
}

TEST_F(SteamNotificationsTest, TheServiceConnectionsOwnStateChangesNothing)
{
    CNetworkSteamServer* server = OpenServer();
    ASSERT_NE(server, nullptr);
    // Notifications are delivered in order: once the join that follows them
    // has connected, these three have been handled.
    for (uint32_t callback : {101u, 102u, 103u})
        ASSERT_TRUE(runner.RaiseEvent(own, callback, {k_EResultNoConnection}));
    ASSERT_TRUE(runner.RaiseEvent(own, 337, {own}, "127.0.0.1:27015"));
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 3; }));
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"event 0:2"}));
    EXPECT_EQ(serverLogic.m_Log.size(), 2u); // 4 and 6 for client 2, nothing else
}

TEST_F(SteamNotificationsTest, OnlyTheServersSessionIsTaken)
{
    CNetworkSteamServer* server = OpenServer();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(JoinOwnServer(server));
    clientLogic.m_Log.clear();

    // A stranger's block asks for a session (1202) that is never taken.
    platform::online::OnlineClient stranger;
    ASSERT_TRUE(stranger.Connect(runner.Socket(), platform::online::Role::User));
    const uint8_t block[] = {0xF6, 0x01, 0x66};
    platform::online::BodyWriter packet;
    packet.U64(own).U8(k_EP2PSendReliable).U8(0).Blob(block, sizeof(block));
    stranger.Send(platform::online::Kind::P2PSend, packet);
    // The server's block arrives.
    const uint8_t fromServer[] = {0xF6, 0x01, 0x01};
    ASSERT_TRUE(server->SendToUser(2, fromServer, sizeof(fromServer), true, 0));
    ASSERT_TRUE(Pump([&] { return !clientLogic.m_Log.empty(); }));
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"message 0:3"}));
    EXPECT_EQ(clientLogic.m_Log[0].bytes, std::vector<uint8_t>(std::begin(fromServer), std::end(fromServer)));

    // Never taken: the service gives the stranger's session up (1203 to the
    // stranger), and its block never reached the game.
    runner.Clock().AdvanceMilliseconds(11000);
    const auto strangerFailed = [&] {
        for (const platform::online::Frame& frame : stranger.Events())
            if (frame.kind == platform::online::Kind::Event && frame.body.size() >= 4 && frame.body[0] == 0xB3 &&
                frame.body[1] == 0x04) // 1203
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(
        [&] {
            stranger.Pump();
            SteamAPI_RunCallbacks();
            transport->Update();
        },
        strangerFailed));
    EXPECT_EQ(clientLogic.m_Log.size(), 1u);
    EXPECT_EQ(transport->m_nConnectionState, 3);
}

TEST_F(SteamNotificationsTest, AServerThatCannotBeReachedEndsTheJoinWithEventOne)
{
    // A game server's id that no connection of the service has: 1203 at once.
    const CSteamID gone((uint64_t{1} << 56) | (uint64_t{3} << 52) | 4242);
    ASSERT_TRUE(transport->ConnectToServer(gone));
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 0; }));
    // Refused, then the closing of the connection (reason 0).
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"event 1:0", "event 3:0"}));
    EXPECT_FALSE(transport->GetServerId().IsValid());
}

TEST_F(SteamNotificationsTest, OnlyTheHeldLobbysGameServerIsFollowed)
{
    CNetworkSteamServer* server = OpenServer();
    ASSERT_NE(server, nullptr);
    const CSteamID lobbyId = server->GetLobby();
    // The service's own 509 for the server's lobby has been handled (it marks the lobby starting).
    ASSERT_TRUE(Pump([&] { return transport->GetLobbyDataInt(lobbyId.ConvertToUint64(), "starting") == 1; }));
    CNetworkSteamLobby* lobby = transport->EnterLobby(lobbyId.ConvertToUint64());
    // Another lobby's game, on a server nobody runs: followed, it would end in event 1.
    const uint64_t otherLobby = lobbyId.ConvertToUint64() + 1;
    const uint64_t gone = (uint64_t{1} << 56) | (uint64_t{3} << 52) | 4243;
    ASSERT_TRUE(runner.RaiseEvent(own, 509, {otherLobby, gone, 0x7F000001, 27016}));
    ASSERT_TRUE(runner.RaiseEvent(own, 509,
                                  {lobbyId.ConvertToUint64(), server->GetGameServerSteamId().ConvertToUint64(),
                                   0x7F000001, 27015}));
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 3; }));
    EXPECT_EQ(transport->GetServerId(), server->GetGameServerSteamId());
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"event 0:2"}));
    EXPECT_FALSE(lobby->IsActive());
}

TEST_F(SteamNotificationsTest, ALobbyInvitationIsKeptAndLeavesARunningBattle)
{
    CSteamHolder* holder = CSteamHolder::GetInstance();
    ASSERT_TRUE(holder->IsSteamRunning());
    CNetworkSteam::SetBattleExitHook(&CountBattleExit);
    g_battleExits = 0;
    struct Case
    {
        bool connected;
        uint64_t lobby;
        int battleExits;
    };
    const uint64_t lobbyBase = (uint64_t{1} << 56) | (uint64_t{8} << 52);
    CNetworkSteamServer* server = OpenServer();
    ASSERT_NE(server, nullptr);
    for (const Case& c : {Case{false, lobbyBase | 11, 0}, Case{true, lobbyBase | 12, 1}})
    {
        if (c.connected)
        {
            ASSERT_TRUE(JoinOwnServer(server));
        }
        ASSERT_TRUE(runner.RaiseEvent(own, 333, {c.lobby, own}));
        ASSERT_TRUE(Pump([&] { return holder->GetPendingLobby() == c.lobby; })) << c.lobby;
        EXPECT_EQ(g_battleExits, c.battleExits) << c.connected;
    }
}

// The only test of this program that sees the service end: it is told to the
// game once per process.
TEST_F(SteamNotificationsTest, TheEndOfTheServiceIsToldOncePerProcess)
{
    CRecordingClientLogic secondLogic;
    CNetworkSteam second(&secondLogic);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(runner.RaiseEvent(own, 704, {}));
    // Followed by a notification that leaves a mark, so that both are known handled.
    const uint64_t lobby = (uint64_t{1} << 56) | (uint64_t{8} << 52) | 13;
    CSteamHolder* holder = CSteamHolder::GetInstance();
    ASSERT_TRUE(runner.RaiseEvent(own, 333, {lobby, own}));
    ASSERT_TRUE(Pump([&] { return holder->GetPendingLobby() == lobby; }));
    const size_t ends = clientLogic.m_Log.size() + secondLogic.m_Log.size();
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"end"}));
}
