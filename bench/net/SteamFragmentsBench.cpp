// The reliable fragment layer alone: 1 MB of reliable 1,000-byte game
// messages from a sender to a receiver over an in-memory wire, loss-free and
// with 5 % of the packets lost, against a memcpy of the same megabyte; and
// the acknowledgement search with 1,000 messages pending.
#include "net/CSteamFragmentReceiver.h"
#include "net/CSteamFragmentSender.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
constexpr uint32_t kBenchBytes = 1u << 20;
constexpr uint32_t kBenchMessage = 1000;

struct SWirePacket
{
    CSteamID target;
    std::vector<uint8_t> bytes;
    int channel;
};

// Queues what is sent; drops lossPercent of the packets, by a fixed sequence.
class CQueueNetworking final : public ISteamNetworking
{
public:
    explicit CQueueNetworking(uint32_t lossPercent) : m_lossPercent(lossPercent) {}
    std::deque<SWirePacket> queue;
    bool SendP2PPacket(CSteamID remote, const void* data, uint32 size, EP2PSend, int channel) override
    {
        m_state = m_state * 214013u + 2531011u;
        if (m_lossPercent != 0 && ((m_state >> 16) % 100) < m_lossPercent)
            return true;
        const auto* bytes = static_cast<const uint8_t*>(data);
        queue.push_back({remote, std::vector<uint8_t>(bytes, bytes + size), channel});
        return true;
    }
    bool IsP2PPacketAvailable(uint32*, int) override { return false; }
    bool ReadP2PPacket(void*, uint32, uint32*, CSteamID*, int) override { return false; }
    bool AcceptP2PSessionWithUser(CSteamID) override { return true; }
    bool CloseP2PSessionWithUser(CSteamID) override { return true; }

private:
    uint32_t m_lossPercent;
    uint32_t m_state = 1;
};

struct SCount
{
    uint64_t bytes = 0;
    void OnDelivery(const uint8_t*, uint32_t length, CSteamID) { bytes += length; }
};

const CSteamID kFrom((uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | 1);
const CSteamID kTo((uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | 2);

void RunTransfer(benchmark::State& state, uint32_t lossPercent)
{
    platform::SteppedClock clock(1000000);
    platform::SetClockSource(&clock);
    const std::vector<uint8_t> message(kBenchMessage, 0x5A);
    for (auto _ : state)
    {
        CQueueNetworking forward(lossPercent);
        CQueueNetworking back(lossPercent);
        SCount count;
        CSteamFragmentSender sender(nullptr, false, &forward);
        CSteamFragmentReceiver receiver(new CSteamFragmentDeliverySpec<SCount>(&count, &SCount::OnDelivery), false,
                                        &back);
        uint32_t sent = 0;
        while (count.bytes < kBenchBytes)
        {
            // A frame: up to 32 messages, then the wire both ways and the updates.
            for (int i = 0; i < 32 && sent < kBenchBytes; ++i, sent += kBenchMessage)
                sender.Send(kTo, message.data(), kBenchMessage, k_EP2PSendReliable, 0);
            while (!forward.queue.empty())
            {
                const SWirePacket& packet = forward.queue.front();
                receiver.OnPacket(packet.bytes.data(), static_cast<uint32_t>(packet.bytes.size()), kFrom, packet.channel);
                forward.queue.pop_front();
            }
            while (!back.queue.empty())
            {
                const SWirePacket& packet = back.queue.front();
                sender.OnPacket(packet.bytes.data(), static_cast<uint32_t>(packet.bytes.size()), kTo);
                back.queue.pop_front();
            }
            receiver.Update();
            // A frame of 16 ms: lost fragments are resent while the sending goes on,
            // so that no message waits until the receiver's window has passed it.
            clock.AdvanceMilliseconds(16);
            sender.Update();
        }
        benchmark::DoNotOptimize(count.bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBenchBytes);
    platform::SetClockSource(nullptr);
}

void BM_FragmentsLossFree(benchmark::State& state)
{
    RunTransfer(state, 0);
}
BENCHMARK(BM_FragmentsLossFree)->Unit(benchmark::kMicrosecond);

void BM_FragmentsFivePercentLoss(benchmark::State& state)
{
    RunTransfer(state, 5);
}
BENCHMARK(BM_FragmentsFivePercentLoss)->Unit(benchmark::kMicrosecond);

// The reference: the same megabyte copied once.
void BM_MemcpyOneMegabyte(benchmark::State& state)
{
    std::vector<uint8_t> from(kBenchBytes, 0x5A);
    std::vector<uint8_t> to(kBenchBytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), kBenchBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBenchBytes);
}
BENCHMARK(BM_MemcpyOneMegabyte)->Unit(benchmark::kMicrosecond);

// One acknowledgement searched through the pending messages (it names none
// of them, so the whole array is walked): time per ack at 1,000 pending.
void BM_AckSearch(benchmark::State& state)
{
    platform::SteppedClock clock(1000000);
    platform::SetClockSource(&clock);
    CQueueNetworking wire(100); // everything lost: the messages stay pending
    CSteamFragmentSender sender(nullptr, false, &wire);
    const uint8_t byte = 1;
    for (int64_t i = 0; i < state.range(0); ++i)
        sender.Send(kTo, &byte, 1, k_EP2PSendReliable, 0);
    const auto ack = steam_packets::MakeAck(0x7FFFFFFF, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(sender.OnPacket(ack.data(), static_cast<uint32_t>(ack.size()), kTo));
    state.SetItemsProcessed(state.iterations());
    platform::SetClockSource(nullptr);
}
BENCHMARK(BM_AckSearch)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);
} // namespace
