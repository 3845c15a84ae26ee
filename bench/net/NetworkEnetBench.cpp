// The LAN transport against ENet driven bare (through the platform's one-call
// wrappers) over the same loopback traffic: a round trip of a 200-byte game
// block, and the host's frame with 15 clients sending 20 blocks each.
#include "bench/net/NetBenchSession.h"
#include "net/CNetworkEnetServer.h"
#include "platform/Clock.h"
#include "platform/EnetLibrary.h"
#include "platform/UdpSocket.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Puts the same traffic through the game's LAN transport and through bare ENet hosts, so that the
// gap between the two results of a pair is what the transport adds. SNetBenchSession supplies the
// transport side and SNetBenchBare the bare side; both must report ok before use. Each benchmark
// drives both ends from its own loop, updating the sender and then the receiver. The disconnect
// benchmark has no bare partner and looks at the worst single frame instead of the average.
constexpr int32_t kNetBenchClients = 15;
constexpr int32_t kNetBenchBlocksPerFrame = 20;

// Bare hosts: one server, the clients connected to it.
struct SNetBenchBare
{
    explicit SNetBenchBare(int32_t clientCount)
    {
        platform::InitializeEnet();
        const uint16_t port = NetBenchFreePort();
        // Two channels, as the benchmarks send reliable blocks on 0 and unreliable ones on 1.
        server = platform::EnetCreateHost(true, port, static_cast<size_t>(clientCount), 2);
        for (int32_t i = 0; i < clientCount; ++i)
        {
            clients.push_back(platform::EnetCreateHost(false, 0, 1, 2));
            // This only starts the handshake; the peer is usable once the loop below has serviced
            // both ends.
            peers.push_back(platform::EnetConnect(clients.back(), "127.0.0.1", port, 2, 0));
        }
        int32_t connected = 0;
        for (int32_t wait = 0; wait < 5000 && connected < clientCount; ++wait)
        {
            connected += ServiceServer();
            for (platform::EnetHost* client : clients)
                ServiceClient(client);
            platform::Sleep(1);
        }
        ok = server != nullptr && connected == clientCount;
    }
    ~SNetBenchBare()
    {
        // ENet hosts have to be gone before the library is shut down, so the deinitialise comes
        // last.
        for (platform::EnetHost* client : clients)
            platform::EnetDestroyHost(client);
        platform::EnetDestroyHost(server);
        platform::DeinitializeEnet();
    }
    // Returns the connects; echoes nothing.
    int32_t ServiceServer()
    {
        int32_t connects = 0;
        platform::EnetEvent event;
        // The zero timeout takes the events already waiting and returns instead of blocking the
        // loop.
        while (platform::EnetService(server, event, 0) > 0)
        {
            if (event.type == platform::EnetEventType::Connect)
            {
                ++connects;
                // Kept in the order the connects arrive, which need not be the order of clients;
                // with a single client, index 0 is certain to be its peer.
                serverPeers.push_back(event.peer);
            }
            else if (event.type == platform::EnetEventType::Receive)
                ++serverReceived;
        }
        return connects;
    }
    void ServiceClient(platform::EnetHost* client)
    {
        platform::EnetEvent event;
        // Servicing also sends what is queued, so a client needs this call after EnetSend even
        // when it expects nothing back.
        while (platform::EnetService(client, event, 0) > 0)
            if (event.type == platform::EnetEventType::Receive)
                ++clientReceived;
    }

    platform::EnetHost* server = nullptr;
    std::vector<platform::EnetHost*> clients;
    std::vector<platform::EnetPeer*> peers;
    std::vector<platform::EnetPeer*> serverPeers;
    int64_t serverReceived = 0;
    int64_t clientReceived = 0;
    bool ok = false;
};

void BM_LanRoundTrip_Transport(benchmark::State& state)
{
    SNetBenchSession session(1);
    if (!session.ok)
    {
        state.SkipWithError("no loopback session");
        return;
    }
    CNetworkEnet& client = *session.clients[0];
    const std::vector<uint8_t> block = NetBenchBlock();
    for (auto _ : state)
    {
        const int64_t atServer = session.serverLogic.received;
        client.Send(block.data(), kNetBenchBlockSize, true, 0);
        // Spins without sleeping, since a 1 ms sleep could swamp the trip being timed. The block
        // is sent as reliable, because the loop ends only when it arrives.
        while (session.serverLogic.received == atServer)
        {
            client.Update();
            session.host->Update();
        }
        const int64_t atClient = session.clientLogic.received;
        session.host->m_pServer->SendToUser(session.serverLogic.lastSender, block.data(), kNetBenchBlockSize, true,
                                            0);
        while (session.clientLogic.received == atClient)
        {
            session.host->Update();
            client.Update();
        }
    }
}

void BM_LanRoundTrip_BareEnet(benchmark::State& state)
{
    SNetBenchBare bare(1);
    if (!bare.ok)
    {
        state.SkipWithError("no loopback hosts");
        return;
    }
    const std::vector<uint8_t> block = NetBenchBlock();
    for (auto _ : state)
    {
        const int64_t atServer = bare.serverReceived;
        platform::EnetSend(bare.peers[0], 0, block.data(), kNetBenchBlockSize, true);
        while (bare.serverReceived == atServer)
        {
            // Client before server lets the block leave and be read in one pass; the way back
            // swaps the two.
            bare.ServiceClient(bare.clients[0]);
            bare.ServiceServer();
        }
        const int64_t atClient = bare.clientReceived;
        platform::EnetSend(bare.serverPeers[0], 0, block.data(), kNetBenchBlockSize, true);
        while (bare.clientReceived == atClient)
        {
            bare.ServiceServer();
            bare.ServiceClient(bare.clients[0]);
        }
    }
}

// One frame: every client sends its blocks and is serviced, then the host;
// only the host's update is timed.
void BM_LanFrame_Transport(benchmark::State& state)
{
    SNetBenchSession session(kNetBenchClients);
    if (!session.ok)
    {
        state.SkipWithError("no loopback session");
        return;
    }
    const std::vector<uint8_t> block = NetBenchBlock();
    for (auto _ : state)
    {
        for (auto& client : session.clients)
        {
            // 15 clients with 20 blocks each make 300 blocks, or 60,000 bytes of payload, for the
            // one host update that follows.
            for (int32_t i = 0; i < kNetBenchBlocksPerFrame; ++i)
                client->Send(block.data(), kNetBenchBlockSize, false, 1);
            client->Update();
        }
        const auto start = std::chrono::steady_clock::now();
        session.host->Update();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // A running total over the iterations of this run. The blocks are unreliable, so it falls
    // short of 300 per frame when some are dropped; read the time together with this count.
    state.counters["blocks_received"] = static_cast<double>(session.serverLogic.received);
}

void BM_LanFrame_BareEnet(benchmark::State& state)
{
    SNetBenchBare bare(kNetBenchClients);
    if (!bare.ok)
    {
        state.SkipWithError("no loopback hosts");
        return;
    }
    const std::vector<uint8_t> block = NetBenchBlock();
    for (auto _ : state)
    {
        for (size_t c = 0; c < bare.clients.size(); ++c)
        {
            for (int32_t i = 0; i < kNetBenchBlocksPerFrame; ++i)
                platform::EnetSend(bare.peers[c], 1, block.data(), kNetBenchBlockSize, false);
            bare.ServiceClient(bare.clients[c]);
        }
        const auto start = std::chrono::steady_clock::now();
        bare.ServiceServer();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["blocks_received"] = static_cast<double>(bare.serverReceived);
}

// The slowest host frame while a client leaves with reason 1: closing must
// not wait for acknowledgements on the game thread.
void BM_LanFrame_SlowestAcrossDisconnect(benchmark::State& state)
{
    // Lives outside the loop, so it holds the worst frame of all iterations, not just of the last
    // one.
    double slowestMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SNetBenchSession session(2);
        state.ResumeTiming();
        if (!session.ok)
        {
            state.SkipWithError("no loopback session");
            return;
        }
        for (int32_t frame = 0; frame < 100; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            // Ten quiet frames come first. The disconnect lies inside the timed span, so a wait in
            // Disconnect itself would show up too.
            if (frame == 10)
                session.clients[0]->Disconnect(1);
            for (auto& client : session.clients)
                client->Update();
            session.host->Update();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowestMs = ms > slowestMs ? ms : slowestMs;
        }
    }
    state.counters["slowest_frame_ms"] = slowestMs;
}
} // namespace

BENCHMARK(BM_LanRoundTrip_Transport);
BENCHMARK(BM_LanRoundTrip_BareEnet);
// Manual time makes the library report what SetIterationTime was given, which leaves out the
// clients' sending.
BENCHMARK(BM_LanFrame_Transport)->UseManualTime();
BENCHMARK(BM_LanFrame_BareEnet)->UseManualTime();
// Each iteration builds a new session and runs 100 frames, so three iterations look at 300 frames.
BENCHMARK(BM_LanFrame_SlowestAcrossDisconnect)->Iterations(3);
