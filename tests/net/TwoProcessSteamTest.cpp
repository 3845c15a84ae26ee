// Two copies of the game on one machine through the real online service
// program: a child process hosts (its game server opens a lobby), the parent
// finds the lobby with its match maker, enters it, turns ready, is admitted
// to the game server after the service's verdict, trades one game block each
// way and leaves.
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamLobby.h"
#include "net/CNetworkSteamMatchMaker.h"
#include "net/CNetworkSteamServer.h"
#include "net/SServerGameInfo.h"
#include "net/SServerSettings.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/SteamServiceProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr uint32_t kSteamTwoProcessLimitMs = 25000;
constexpr uint8_t kSteamTwoProcessBlock[] = {0xF5, 0x01, 0x42, 0x43};

// The host: serves until client 2 has come, sent a block, had it echoed and
// left. Exit code 0 when its server logic heard 4, 6, then 5 for client 2.
[[noreturn]] void RunSteamHostChild()
{
    if (!CSteamServiceProcess::InitializeUser())
        _exit(3);
    int exitCode = 1;
    {
        CRecordingClientLogic hostLogic;
        CRecordingServerLogic serverLogic;
        CNetworkSteam host(&hostLogic);
        SServerSettings settings;
        settings.m_GamePort = 27015;
        settings.m_GameName = u"Two process game";
        if (!host.OpenServer(settings, &serverLogic, 0))
            _exit(4);
        SServerGameInfo info;
        info.m_GameName = u"Two process game";
        info.m_MaxPlayers = 3;
        info.m_Level = 5;
        host.GetSteamServer()->SetGameInfo(info);
        bool infoSet = false;
        bool echoed = false;
        const uint32_t start = platform::TimeGetTime();
        while (platform::TimeGetTime() - start < kSteamTwoProcessLimitMs)
        {
            SteamAPI_RunCallbacks();
            host.Update();
            // The description reaches the lobby once the lobby exists.
            if (!infoSet && host.GetSteamServer()->GetLobby().IsValid())
            {
                SServerGameInfo changed = info;
                changed.m_Level = 6;
                host.GetSteamServer()->SetGameInfo(changed);
                infoSet = true;
            }
            for (const SNetLogEntry& entry : serverLogic.m_Log)
                if (entry.what == "message" && !echoed)
                    echoed = host.GetSteamServer()->SendToUser(static_cast<uint32_t>(entry.kind), entry.bytes.data(),
                                                                static_cast<uint32_t>(entry.bytes.size()), true, 0);
            if (!serverLogic.m_Log.empty() && serverLogic.m_Log.back().what == "event" &&
                serverLogic.m_Log.back().kind == 5)
                break;
            platform::Sleep(1);
        }
        std::vector<std::string> events;
        for (const SNetLogEntry& entry : serverLogic.m_Log)
            if (entry.what == "event")
                events.push_back(std::to_string(entry.kind) + ":" + std::to_string(entry.value));
        exitCode = events == std::vector<std::string>{"4:2", "6:2", "5:2"} && echoed ? 0 : 1;
        host.DestroyServer();
    }
    SteamAPI_Shutdown();
    _exit(exitCode);
}

class CFoundLobby : public INetworkMatchMakerResponse
{
public:
    void OnServerUpdated() override {}
    void OnServerListChanged() override { ++lists; }
    void OnLobbyEntered(INetworkLobbyBase* entered) override { lobby = entered; }
    void OnRequestWiderSearch() override {}
    void OnRequestWiderSearchAgain() override {}
    void OnLobbyCreateFailed() override {}
    int32_t lists = 0;
    INetworkLobbyBase* lobby = nullptr;
};

// Ends the host child when the test stops early; reaps it either way.
struct SChildProcess
{
    ~SChildProcess()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    // The child's exit code once it ends within the time, else -1 (still running or killed).
    int WaitWhile(const std::function<void()>& step, uint32_t timeoutMs)
    {
        const uint32_t start = platform::TimeGetTime();
        do
        {
            step();
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            platform::Sleep(2);
        } while (platform::TimeGetTime() - start < timeoutMs);
        return -1;
    }
    pid_t pid = -1;
};
} // namespace

TEST(TwoProcessSteam, HostFindJoinTradeAndLeaveThroughTheService)
{
    CSteamServiceProcess service;
    ASSERT_TRUE(service.Started());
    SChildProcess host;
    host.pid = fork();
    ASSERT_GE(host.pid, 0);
    if (host.pid == 0)
        RunSteamHostChild();

    ASSERT_TRUE(CSteamServiceProcess::InitializeUser());
    {
        CRecordingClientLogic logic;
        CFoundLobby response;
        CNetworkSteam joiner(&logic);
        const auto pump = [&] {
            SteamAPI_RunCallbacks();
            joiner.Update();
        };
        auto* matchMaker = static_cast<CNetworkSteamMatchMaker*>(joiner.CreateMatchMaker(&response));
        // The host may not have its lobby yet: ask again until it is listed with its description.
        SServerGameInfo listed;
        int32_t asked = -1;
        const bool found = PumpUntil(
            [&] {
                pump();
                if (asked != response.lists) // the last list has come: ask for the next
                {
                    asked = response.lists;
                    matchMaker->RequestServerList(4);
                }
            },
            [&] { return matchMaker->GetServerCount() == 1 && matchMaker->GetServer(0, listed) && listed.m_Level == 6; },
            15000);
        ASSERT_TRUE(found) << "host process: " << host.WaitWhile([] {}, 0);
        EXPECT_EQ(std::u16string(listed.m_GameName.GetBuffer()), u"Two process game");
        EXPECT_EQ(listed.m_MaxPlayers, 3);
        ASSERT_TRUE(matchMaker->JoinServer(0));
        ASSERT_TRUE(PumpUntil(pump, [&] { return response.lobby != nullptr; }, 5000));
        auto* lobby = static_cast<CNetworkSteamLobby*>(response.lobby);
        joiner.DestroyMatchMaker();

        // The host's server has said "starting": the first toggle connects at once.
        ASSERT_TRUE(PumpUntil(
            pump,
            [&] { return joiner.GetLobbyDataInt(lobby->GetLobbyId(), "starting") == 1; }, 5000));
        lobby->ToggleReady();
        ASSERT_TRUE(PumpUntil(pump, [&] { return joiner.m_nConnectionState == 3; }, 10000));
        EXPECT_EQ(joiner.GetOwnClientId(), 2u);
        EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2"}));

        ASSERT_TRUE(joiner.Send(kSteamTwoProcessBlock, sizeof(kSteamTwoProcessBlock), true, 0));
        ASSERT_TRUE(PumpUntil(pump, [&] { return logic.m_Log.size() == 2; }, 5000));
        EXPECT_EQ(logic.m_Log[1].what, "message");
        EXPECT_EQ(logic.m_Log[1].kind, 0) << "from the server";
        EXPECT_EQ(logic.m_Log[1].bytes,
                  std::vector<uint8_t>(std::begin(kSteamTwoProcessBlock), std::end(kSteamTwoProcessBlock)));

        joiner.Disconnect(1);
        EXPECT_EQ(host.WaitWhile(pump, 120000), 0) << "the host heard 4, 6 and 5 for client 2 and echoed the block";
    }
    SteamAPI_Shutdown();
}
