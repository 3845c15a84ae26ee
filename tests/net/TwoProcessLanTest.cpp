// Two copies of the game on one machine: a child process hosts and answers
// discovery, the parent finds it by the loopback broadcast, joins and trades
// one game block each way.
#include "net/CNetworkEnet.h"
#include "net/INetworkServerBase.h"
#include "net/SServerSettings.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr uint32_t kTwoProcessLimitMs = 10000;
constexpr uint8_t kTwoProcessBlock[] = {0xF5, 0x01, 0x42};

// The child: hosts until client 2 has come, sent a block, had it echoed and
// left. Exit code 0 when its server logic heard 4, 6, then 5 for client 2.
[[noreturn]] void RunHostChild(uint16_t gamePort, uint16_t discoveryPort)
{
    CRecordingClientLogic hostLogic;
    CRecordingServerLogic serverLogic;
    CNetworkEnet host(&hostLogic, FreeLoopbackPort(), discoveryPort);
    SServerSettings settings;
    settings.m_GamePort = gamePort;
    if (!host.Initialize() || !host.OpenServer(settings, &serverLogic, 0))
        _exit(3);
    const uint32_t start = platform::TimeGetTime();
    bool echoed = false;
    while (platform::TimeGetTime() - start < kTwoProcessLimitMs)
    {
        host.Update();
        for (const SNetLogEntry& entry : serverLogic.m_Log)
            if (entry.what == "message" && !echoed)
                echoed = host.m_pServer->SendToUser(static_cast<uint32_t>(entry.kind), entry.bytes.data(),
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
    host.DestroyServer();
    host.DestroyClosingHosts();
    _exit(events == std::vector<std::string>{"4:2", "6:2", "5:2"} && echoed ? 0 : 1);
}
} // namespace

TEST(TwoProcessLan, FindJoinTradeAndLeave)
{
    const uint16_t gamePort = FreeLoopbackPort();
    const uint16_t discoveryPort = FreeLoopbackPort();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        RunHostChild(gamePort, discoveryPort);

    CRecordingClientLogic logic;
    CRecordingResponse response;
    CNetworkEnet client(&logic, FreeLoopbackPort(), discoveryPort);
    ASSERT_TRUE(client.Initialize());
    INetworkMatchMaker* browser = client.CreateMatchMaker(&response);
    // The child may not listen yet: ask again until it answers.
    bool found = false;
    for (int32_t attempt = 0; attempt < 40 && !found; ++attempt)
    {
        browser->RequestServerList(0);
        found = PumpUntil([&] { client.Update(); }, [&] { return browser->GetServerCount() > 0; }, 200);
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(browser->JoinServer(0));
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.m_nConnectionState == 3; }));
    EXPECT_EQ(client.GetOwnClientId(), 2u);
    logic.m_Log.clear();
    ASSERT_TRUE(client.Send(kTwoProcessBlock, sizeof(kTwoProcessBlock), true, 0));
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return !logic.m_Log.empty(); }));
    EXPECT_EQ(logic.m_Log[0].what, "message");
    EXPECT_EQ(logic.m_Log[0].kind, 0) << "from the server";
    EXPECT_EQ(logic.m_Log[0].bytes, std::vector<uint8_t>(std::begin(kTwoProcessBlock), std::end(kTwoProcessBlock)));
    client.Disconnect(1);
    PumpUntil([&] { client.Update(); }, [] { return false; }, 100); // the disconnect's acknowledgement

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the host heard 4, 6 and 5 for client 2 and echoed the block";
}
