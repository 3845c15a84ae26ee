// The lobby and the match maker over the local online service (in-process),
// and the road from the game list into a hosted game: the host opens its
// server (which creates and starts its lobby), the match maker lists the
// lobby and enters it, the first ready toggle connects to the game server,
// and the server admits the player after the service's verdict.
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamLobby.h"
#include "net/CNetworkSteamMatchMaker.h"
#include "net/CNetworkSteamServer.h"
#include "net/SServerGameInfo.h"
#include "platform/Clock.h"
#include "platform/OnlineClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/OnlineServiceRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
class CLobbyResponse : public INetworkMatchMakerResponse
{
public:
    void OnServerUpdated() override { ++updates; }
    void OnServerListChanged() override { ++lists; }
    void OnLobbyEntered(INetworkLobbyBase* entered) override { lobby = entered; }
    void OnRequestWiderSearch() override {}
    void OnRequestWiderSearchAgain() override {}
    void OnLobbyCreateFailed() override {}
    int32_t updates = 0;
    int32_t lists = 0;
    INetworkLobbyBase* lobby = nullptr;
};

class SteamLobbyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.Started());
        ASSERT_TRUE(SteamAPI_Init());
        platform::SetClockSource(&clock);
    }
    void TearDown() override
    {
        transport.reset();
        platform::SetClockSource(nullptr);
        SteamAPI_Shutdown();
    }
    template <class F> bool Pump(F done)
    {
        return PumpUntil(
            [&] {
                SteamAPI_RunCallbacks();
                transport->Update();
            },
            done);
    }
    // The host's game: server, lobby, "starting" set by the server.
    CSteamID Host()
    {
        SServerSettings settings;
        settings.m_GamePort = 27015;
        settings.m_GameName = u"Host game";
        if (!transport->OpenServer(settings, &serverLogic, 0))
            return CSteamID();
        CNetworkSteamServer* server = transport->GetSteamServer();
        SServerGameInfo info;
        info.m_GameName = u"Host game";
        info.m_MaxPlayers = 3;
        info.m_Level = 7;
        server->SetGameInfo(info);
        const bool up = Pump([&] {
            return server->m_nState == 2 && SteamMatchmaking()->GetLobbyData(server->GetLobby(), "starting") ==
                                                std::string("1");
        });
        return up ? server->GetLobby() : CSteamID();
    }

    OnlineServiceRunner runner;
    platform::SteppedClock clock{5000000};
    CRecordingClientLogic clientLogic;
    CRecordingServerLogic serverLogic;
    std::unique_ptr<CNetworkSteam> transport = std::make_unique<CNetworkSteam>(&clientLogic);
    CLobbyResponse response;
};
} // namespace

TEST_F(SteamLobbyTest, TheGameListLeadsIntoTheHostedGame)
{
    const CSteamID lobby = Host();
    ASSERT_TRUE(lobby.IsValid());
    EXPECT_EQ(transport->GetLobbyDataInt(lobby.ConvertToUint64(), "level"), 7);
    EXPECT_EQ(transport->GetLobbyDataInt(lobby.ConvertToUint64(), "no such key"), 0);

    auto* matchMaker = static_cast<CNetworkSteamMatchMaker*>(transport->CreateMatchMaker(&response));
    matchMaker->RequestServerList(4); // worldwide
    ASSERT_TRUE(Pump([&] { return response.lists > 0; }));
    ASSERT_EQ(matchMaker->GetServerCount(), 1);
    SServerGameInfo found;
    ASSERT_TRUE(matchMaker->GetServer(0, found));
    EXPECT_FALSE(matchMaker->GetServer(1, found));
    EXPECT_EQ(std::u16string(found.m_GameName.GetBuffer()), u"Host game");
    EXPECT_EQ(found.m_Level, 7);
    EXPECT_EQ(found.m_PlayerCount, 1);
    EXPECT_FALSE(matchMaker->JoinServer(1));
    ASSERT_TRUE(matchMaker->JoinServer(0));
    ASSERT_TRUE(Pump([&] { return response.lobby != nullptr; }));
    INetworkLobbyBase* entered = response.lobby;
    EXPECT_EQ(entered, transport->m_pLobby);
    EXPECT_EQ(entered->GetOwnMemberIndex(), -1); // before the first rebuild
    transport->DestroyMatchMaker();

    // The first toggle: ready, and as the lobby is starting, to the game server at once.
    entered->ToggleReady();
    EXPECT_EQ(transport->m_nConnectionState, 1);
    EXPECT_FALSE(entered->IsActive());
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 3; }));
    EXPECT_EQ(transport->GetOwnClientId(), 2u);
    EXPECT_EQ(clientLogic.Summary(), (std::vector<std::string>{"event 0:2"}));
    ASSERT_EQ(serverLogic.m_Log.size(), 2u);
    EXPECT_EQ(serverLogic.m_Log[0].kind, 4);
    EXPECT_EQ(serverLogic.m_Log[1].kind, 6);

    // One game block each way.
    const uint8_t up[] = {0xF5, 0x01, 1, 2, 3};
    ASSERT_TRUE(transport->Send(up, sizeof(up), true, 0));
    ASSERT_TRUE(Pump([&] { return serverLogic.m_Log.size() == 3; }));
    EXPECT_EQ(serverLogic.m_Log[2].what, "message");
    EXPECT_EQ(serverLogic.m_Log[2].kind, 2);
    const uint8_t down[] = {0xF6, 0x01, 9};
    ASSERT_TRUE(transport->GetSteamServer()->SendToUser(2, down, sizeof(down), true, 1));
    ASSERT_TRUE(Pump([&] { return clientLogic.m_Log.size() == 2; }));
    EXPECT_EQ(clientLogic.Summary()[1], "message 0:3");

    // Leaving with reason 1: the server hears 5.
    transport->Disconnect(1);
    ASSERT_TRUE(Pump([&] { return serverLogic.m_Log.size() == 4; }));
    EXPECT_EQ(serverLogic.m_Log[3].kind, 5);
    EXPECT_EQ(transport->m_pLobby, nullptr);
}

// The host's own join greets its server as soon as the server is logged on,
// which may be before its lobby exists: the server takes the session then and
// reads the greeting once the lobby is made.
TEST_F(SteamLobbyTest, TheHostJoinsItsOwnServerBeforeTheLobbyIsMade)
{
    SServerSettings settings;
    settings.m_GamePort = 27015;
    ASSERT_TRUE(transport->OpenServer(settings, &serverLogic, 1));
    CNetworkSteamServer* server = transport->GetSteamServer();
    // Only the transport and the game server run: the lobby's creation (a
    // result of the player's side) is not delivered yet.
    uint32 size = 0;
    ASSERT_TRUE(PumpUntil([&] { transport->Update(); },
                          [&] {
                              return transport->m_nConnectionState == 1 &&
                                     SteamGameServerNetworking()->IsP2PPacketAvailable(&size, 0);
                          }))
        << "the greeting waits for a session the server never took";
    EXPECT_EQ(server->m_nState, 1);
    EXPECT_FALSE(server->GetLobby().IsValid());
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 3; }));
    EXPECT_EQ(server->m_nState, 2);
    EXPECT_EQ(transport->GetOwnClientId(), 2u);
}

// The host records its game server in the lobby and marks the lobby
// starting a frame later (a map load may lie between). A player who enters
// the lobby in between hears of neither: its ready toggle finds the lobby
// not starting, and it joins once the mark arrives.
TEST_F(SteamLobbyTest, AReadyMemberJoinsWhenTheLobbyIsMarkedStartingAfterItEntered)
{
    namespace online = platform::online;
    online::OnlineClient host;
    online::OnlineClient gameServer;
    ASSERT_TRUE(host.Connect(runner.Socket(), online::Role::User));
    ASSERT_TRUE(gameServer.Connect(runner.Socket(), online::Role::GameServer));
    online::BodyWriter create;
    create.U8(k_ELobbyTypePublic).U32(4);
    host.Send(online::Kind::LobbyCreate, create);
    ASSERT_TRUE(PumpUntil([&] { host.Pump(); }, [&] { return !host.lobbies.empty(); }));
    const uint64_t lobbyId = host.lobbies.begin()->first;
    const auto setData = [&](const char* key, const char* value) {
        online::BodyWriter body;
        body.U64(lobbyId).Str(key).Str(value);
        host.Send(online::Kind::LobbySetData, body);
    };
    setData("name", "Host game");
    online::BodyWriter server;
    server.U64(lobbyId).U32(0x7F000001).U16(27015).U64(gameServer.selfId);
    host.Send(online::Kind::LobbySetGameServer, server);
    // The service has taken the game server (before the player enters).
    ASSERT_TRUE(PumpUntil([&] { host.Pump(); }, [&] { return host.lobbies[lobbyId].server == gameServer.selfId; }));

    auto* matchMaker = static_cast<CNetworkSteamMatchMaker*>(transport->CreateMatchMaker(&response));
    matchMaker->JoinLobby(lobbyId);
    ASSERT_TRUE(Pump([&] { return response.lobby != nullptr; }));
    INetworkLobbyBase* entered = response.lobby;
    transport->DestroyMatchMaker();
    entered->ToggleReady();
    const CSteamID own = SteamUser()->GetSteamID();
    ASSERT_TRUE(Pump([&] {
        return SteamMatchmaking()->GetLobbyMemberData(CSteamID(lobbyId), own, "isready") == std::string("1");
    }));
    EXPECT_EQ(transport->m_nConnectionState, 0); // not starting yet
    EXPECT_TRUE(entered->IsActive());

    setData("starting", "1");
    ASSERT_TRUE(Pump([&] { return transport->m_nConnectionState == 1; })) << "the ready member never joined";
    EXPECT_EQ(transport->GetServerId().ConvertToUint64(), gameServer.selfId);
    EXPECT_FALSE(entered->IsActive());
    // The greeting reaches the game server: it asks for the session, and once taken the greeting is read.
    const auto sessionAsked = [&] {
        for (const online::Frame& frame : gameServer.Events())
            if (frame.kind == online::Kind::Event && frame.body.size() >= 4 && frame.body[0] == 0xB2 &&
                frame.body[1] == 0x04) // 1202
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { gameServer.Pump(); }, sessionAsked));
    online::BodyWriter accept;
    accept.U64(own.ConvertToUint64());
    gameServer.Send(online::Kind::P2PAccept, accept);
    ASSERT_TRUE(PumpUntil([&] { gameServer.Pump(); }, [&] { return !gameServer.packets[0].empty(); }));
    EXPECT_EQ(gameServer.packets[0].front().sender, own.ConvertToUint64());
    EXPECT_EQ(gameServer.packets[0].front().bytes, (std::vector<uint8_t>{26, 0}));
    EXPECT_EQ(gameServer.packets[0].size(), 1u); // greeted once
}

// Another user's hosted game, seen by a player who has not entered its
// lobby: the search counts the host, who is the lobby's first member, so the
// game list shows "1 / 4" and not "0 / 4"; a second member counts too.
TEST_F(SteamLobbyTest, ALobbyOnlyListedCountsItsMembers)
{
    namespace online = platform::online;
    online::OnlineClient host;
    online::OnlineClient guest;
    ASSERT_TRUE(host.Connect(runner.Socket(), online::Role::User));
    online::BodyWriter create;
    create.U8(k_ELobbyTypePublic).U32(4);
    host.Send(online::Kind::LobbyCreate, create);
    ASSERT_TRUE(PumpUntil([&] { host.Pump(); }, [&] { return !host.lobbies.empty(); }));
    const uint64_t lobbyId = host.lobbies.begin()->first;
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"name", "Host game"},
                                     std::pair<const char*, const char*>{"max_player_count", "3"}})
    {
        online::BodyWriter data;
        data.U64(lobbyId).Str(key).Str(value);
        host.Send(online::Kind::LobbySetData, data);
    }
    ASSERT_TRUE(PumpUntil([&] { host.Pump(); },
                          [&] { return host.lobbies[lobbyId].data["max_player_count"] == "3"; }));

    auto* matchMaker = static_cast<CNetworkSteamMatchMaker*>(transport->CreateMatchMaker(&response));
    const auto listedPlayers = [&] {
        const int32_t before = response.lists;
        matchMaker->RequestServerList(4);
        SServerGameInfo found;
        if (!Pump([&] { return response.lists > before; }) || matchMaker->GetServerCount() != 1 ||
            !matchMaker->GetServer(0, found))
            return -1;
        EXPECT_EQ(found.m_MaxPlayers, 3);
        return found.m_PlayerCount;
    };
    EXPECT_EQ(listedPlayers(), 1) << "the host alone";

    ASSERT_TRUE(guest.Connect(runner.Socket(), online::Role::User));
    online::BodyWriter join;
    join.U64(lobbyId);
    guest.Send(online::Kind::LobbyJoin, join);
    ASSERT_TRUE(PumpUntil([&] { guest.Pump(); }, [&] { return guest.lobbies[lobbyId].members.size() == 2; }));
    EXPECT_EQ(listedPlayers(), 2) << "the host and a guest";
    transport->DestroyMatchMaker();
}

namespace
{
struct SCreated
{
    uint64_t id = 0;
    void OnCreated(LobbyCreated_t* result, bool) { id = result->m_ulSteamIDLobby; }
    CCallResult<SCreated, LobbyCreated_t> result;
};
} // namespace

TEST_F(SteamLobbyTest, ReadinessToggles)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    SCreated created;
    created.result.Set(matchmaking->CreateLobby(k_ELobbyTypePublic, 4), &created, &SCreated::OnCreated);
    ASSERT_TRUE(Pump([&] { return created.id != 0; }));
    const uint64_t lobbyId = created.id;
    const CSteamID own = SteamUser()->GetSteamID();
    {
        // Unnamed lobbies are left out of the list; a newer request replaces the pending one.
        auto* matchMaker = static_cast<CNetworkSteamMatchMaker*>(transport->CreateMatchMaker(&response));
        matchMaker->RequestServerList(1);
        matchMaker->RequestServerList(2);
        ASSERT_TRUE(Pump([&] { return response.lists > 0; }));
        EXPECT_EQ(matchMaker->GetServerCount(), 0);
        // The unnamed lobby's data was requested: its answer notifies nobody, as it is not listed.
        Pump([&] { return response.lists > 1 || response.updates > 0; });
        EXPECT_EQ(response.lists, 1);
        EXPECT_EQ(response.updates, 0);
        transport->DestroyMatchMaker();
    }
    CNetworkSteamLobby* lobby = transport->EnterLobby(lobbyId);
    EXPECT_EQ(transport->EnterLobby(lobbyId), lobby); // the same lobby is kept
    lobby->PublishOwnName();
    std::vector<std::string> values;
    C2String value;
    for (int i = 0; i < 3; ++i)
    {
        lobby->ToggleReady();
        const char* expect = i == 1 ? "0" : "1";
        ASSERT_TRUE(Pump([&] {
            return matchmaking->GetLobbyMemberData(CSteamID(lobbyId), own, "isready") == std::string(expect);
        })) << i;
        lobby->Update();
        ASSERT_EQ(lobby->GetOwnMemberIndex(), 0);
        values.push_back(std::string(1, static_cast<char>(lobby->GetMemberValue(value, 0, 1).GetBuffer()[0])));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(transport->m_nConnectionState, 0); // not starting: no connection
    EXPECT_EQ(std::u16string(lobby->GetMemberValue(value, 0, 2).GetBuffer()), u"1");
    EXPECT_EQ(std::u16string(lobby->GetMemberValue(value, -1, 0).GetBuffer()), u"");
    EXPECT_EQ(std::u16string(lobby->GetMemberValue(value, 5, 0).GetBuffer()), u"");
    EXPECT_EQ(std::u16string(lobby->GetMemberValue(value, 0, 3).GetBuffer()), u"");
}

TEST(SteamMatchMakerTest, LobbyValuesAreReadIntoADescription)
{
    struct Case
    {
        std::map<std::string, std::string> values;
        int32_t levelLimitLow;
        bool safety;
        bool hardcore;
        bool password;
    };
    const Case cases[] = {
        {{{"levellimit_low", "4"}, {"safety", "1"}, {"hardcore", "1"}, {"password", "1"}}, 4, true, true, true},
        {{{"safety", "2"}, {"hardcore", "0"}, {"password", " 1"}}, 0, false, false, true},
        {{{"levellimit_low", ""}, {"safety", "x"}}, 0, false, false, false},
        {{}, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        SServerGameInfo info;
        CNetworkSteamMatchMaker::FillDescriptionFrom(
            [&](const char* key) -> const char* {
                auto it = c.values.find(key);
                return it == c.values.end() ? nullptr : it->second.c_str();
            },
            2, info);
        EXPECT_EQ(info.m_LevelLimitLow, c.levelLimitLow);
        EXPECT_EQ(info.m_Safety, c.safety);
        EXPECT_EQ(info.m_Hardcore, c.hardcore);
        EXPECT_EQ(info.m_Password, c.password);
        EXPECT_EQ(info.m_PlayerCount, 2);
    }
}
