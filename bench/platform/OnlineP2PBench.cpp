// A 1,000-byte peer-to-peer packet from one user to another through the local
// online service, against the same bytes over a bare Unix-domain socket pair.
// Both move batches of 100 packets from a sending to a receiving end and wait
// for the last one; the service runs on a thread of its own, so both are timed
// in real time (the benchmark thread's CPU time would leave the service out).
#include "bench/support/OnlineBenchService.h"
#include "platform/OnlineClient.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform::online;

namespace
{
constexpr int kBatch = 100;
constexpr size_t kPacket = 1000;

void BM_P2PThroughService(benchmark::State& state)
{
    OnlineBenchService service("online_bench");
    if (!service.Started())
        std::abort();
    OnlineClient a, b;
    if (!a.Connect(service.Socket(), Role::User) || !b.Connect(service.Socket(), Role::User))
        std::abort();
    // B accepts A by sending first.
    BodyWriter hello;
    hello.U64(a.selfId).U8(2).U8(0).Blob(nullptr, 0);
    b.Send(Kind::P2PSend, hello);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<uint8_t> bytes(kPacket, 0x5A);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            BodyWriter packet;
            packet.U64(b.selfId).U8(2).U8(0).Blob(bytes.data(), bytes.size());
            a.Send(Kind::P2PSend, packet);
        }
        size_t received = 0;
        while (received < kBatch)
        {
            b.Pump();
            while (!b.packets[0].empty())
            {
                b.packets[0].pop_front();
                ++received;
            }
            a.Pump();
        }
        b.packetBytes = 0;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_P2PThroughService)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference: the same framed bytes over a socket pair, read by another thread.
void BM_P2PBareSocketPair(benchmark::State& state)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        std::abort();
    std::atomic<int64_t> received{0};
    std::thread reader([&] {
        FrameReader frames;
        uint8_t buffer[64 * 1024];
        for (;;)
        {
            const ssize_t got = ::recv(ends[1], buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            frames.Feed(buffer, static_cast<size_t>(got));
            Frame frame;
            while (frames.Next(frame) == FrameReader::Status::Ready)
                received.fetch_add(1);
        }
    });
    const std::vector<uint8_t> bytes(kPacket, 0x5A);
    int64_t sent = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            BodyWriter packet;
            packet.U64(1).U8(2).U8(0).Blob(bytes.data(), bytes.size());
            const std::vector<uint8_t> frame = EncodeFrame(Kind::P2PData, 0, packet.Bytes());
            if (::send(ends[0], frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size()))
                std::abort();
        }
        sent += kBatch;
        while (received.load() < sent)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ::shutdown(ends[0], SHUT_RDWR);
    reader.join();
    ::close(ends[0]);
    ::close(ends[1]);
}
BENCHMARK(BM_P2PBareSocketPair)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace
