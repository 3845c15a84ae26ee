// About 1 MB of reliable game messages from a player to the game server: through
// the Steam transport and its game server over the local online service (the
// service on a thread of this process), against the same bytes through the
// LAN transport's loopback pair. The service's work happens on its own
// thread, so CPU time is the whole process's; real time is shown beside it.
#include "bench/net/NetBenchSession.h"
#include "bench/support/OnlineBenchService.h"
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamServer.h"
#include "platform/Clock.h"
#include "platform/SteamApi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kMegabyteMessageSize = 1000;
constexpr int64_t kMegabyteMessages = 1049; // 1,049,000 bytes
constexpr auto kMegabyteDeadline = std::chrono::seconds(30);

// One player that hosts and joins its own game server through the service:
// its blocks go from the player's connection through the service to the
// game server's connection.
struct SSteamBenchSession
{
    SSteamBenchSession()
    {
        if (!service.Started())
            return;
        service.SelectAsBackend();
        if (!SteamAPI_Init())
            return;
        transport = std::make_unique<CNetworkSteam>(&clientLogic);
        SServerSettings game;
        game.m_GamePort = 27015;
        if (!transport->OpenServer(game, &serverLogic, 1))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (transport->m_nConnectionState != 3 && std::chrono::steady_clock::now() < deadline)
        {
            Pump();
            platform::Sleep(1);
        }
        ok = transport->m_nConnectionState == 3;
    }
    ~SSteamBenchSession()
    {
        transport.reset();
        SteamAPI_Shutdown();
    }
    void Pump()
    {
        SteamAPI_RunCallbacks();
        transport->Update();
    }

    OnlineBenchService service{"steam_transport_bench"};
    SNetBenchClientLogic clientLogic;
    SNetBenchServerLogic serverLogic;
    std::unique_ptr<CNetworkSteam> transport;
    bool ok = false;
};

// Sends the megabyte, then runs the frames until the server logic has it all.
template <class Send, class Frame>
bool SendMegabyte(benchmark::State& state, const SNetBenchServerLogic& logic, Send send, Frame frame)
{
    const std::vector<uint8_t> block = NetBenchBlock(kMegabyteMessageSize);
    const int64_t target = logic.received + kMegabyteMessages;
    for (int64_t i = 0; i < kMegabyteMessages; ++i)
        if (!send(block))
        {
            state.SkipWithError("a send was refused");
            return false;
        }
    const auto deadline = std::chrono::steady_clock::now() + kMegabyteDeadline;
    while (logic.received < target)
    {
        frame();
        if (std::chrono::steady_clock::now() > deadline)
        {
            state.SkipWithError("the megabyte did not arrive");
            return false;
        }
    }
    return true;
}

void BM_Megabyte_SteamTransport(benchmark::State& state)
{
    SSteamBenchSession session;
    if (!session.ok)
    {
        state.SkipWithError("no session through the service");
        return;
    }
    CNetworkSteam& transport = *session.transport;
    for (auto _ : state)
        if (!SendMegabyte(
                state, session.serverLogic,
                [&](const std::vector<uint8_t>& block) {
                    return transport.Send(block.data(), static_cast<uint32_t>(block.size()), true, 0);
                },
                [&] { session.Pump(); }))
            return;
    state.SetBytesProcessed(state.iterations() * kMegabyteMessages * static_cast<int64_t>(kMegabyteMessageSize));
}

void BM_Megabyte_LanTransport(benchmark::State& state)
{
    SNetBenchSession session(1);
    if (!session.ok)
    {
        state.SkipWithError("no loopback session");
        return;
    }
    CNetworkEnet& client = *session.clients[0];
    for (auto _ : state)
        if (!SendMegabyte(
                state, session.serverLogic,
                [&](const std::vector<uint8_t>& block) {
                    return client.Send(block.data(), static_cast<uint32_t>(block.size()), true, 0);
                },
                [&] {
                    client.Update();
                    session.host->Update();
                }))
            return;
    state.SetBytesProcessed(state.iterations() * kMegabyteMessages * static_cast<int64_t>(kMegabyteMessageSize));
}
} // namespace

BENCHMARK(BM_Megabyte_SteamTransport)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Megabyte_LanTransport)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
