// Packing and unpacking a 1 KB archive payload, against the three copies of
// 1 KB that the block form asks for (into the block, out of it, into the
// reading archive), each with a fresh reading archive as a dispatcher makes.
// And a 20-byte block through the client's OnMessage to its row's handler,
// against a switch on the id that calls the same handler; both keep the time
// of the last message, as receiving does.
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kPayload = 1024;

void BM_PackUnpackArchive1K(benchmark::State& state)
{
    C2Archive archive;
    std::vector<uint8_t> payload(kPayload, 0x5A);
    archive.Write(payload.data(), kPayload);
    for (auto _ : state)
    {
        uint32_t length = 0;
        uint8_t* block = PackGameMessageArchive(EGCM_GAME_SLICE, archive, length);
        C2Archive received;
        UnpackGameMessageArchive(block, length, received);
        int32_t first = 0;
        received.ReadInt32(first);
        benchmark::DoNotOptimize(first);
        delete[] block;
    }
    state.SetBytesProcessed(state.iterations() * kPayload);
}
BENCHMARK(BM_PackUnpackArchive1K);

void BM_ThreeCopies1K(benchmark::State& state)
{
    std::vector<uint8_t> source(kPayload, 0x5A);
    std::vector<uint8_t> a(kPayload + 2);
    std::vector<uint8_t> b(kPayload);
    std::vector<uint8_t> c(kPayload);
    for (auto _ : state)
    {
        std::memcpy(a.data() + 2, source.data(), kPayload);
        benchmark::ClobberMemory();
        std::memcpy(b.data(), a.data() + 2, kPayload);
        benchmark::ClobberMemory();
        std::memcpy(c.data(), b.data(), kPayload);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPayload);
}
BENCHMARK(BM_ThreeCopies1K);

int64_t g_handled = 0;
uint32_t g_lastMessageTime = 0;

void Handle(CClientGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_handled += sender + block[4] + length;
}

void MakeBlock(uint8_t (&block)[20])
{
    std::memset(block, 0, sizeof(block));
    const uint16_t id = EGCM_SOLDIER_STOP;
    std::memcpy(block, &id, 2);
}

void BM_ClientOnMessage20(benchmark::State& state)
{
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    control.GetMessageTable().Set(EGCM_SOLDIER_STOP, 20, GAME_MESSAGE_FROM_SERVER, Handle);
    uint8_t block[20];
    MakeBlock(block);
    g_handled = 0;
    for (auto _ : state)
    {
        control.OnMessage(0, block, sizeof(block));
        benchmark::ClobberMemory();
    }
    if (g_handled == 0)
        state.SkipWithError("the row's handler never ran");
    benchmark::DoNotOptimize(g_handled);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientOnMessage20);

// The reference dispatch: the id read, a switch with the length test, the call.
__attribute__((noinline)) void SwitchDispatch(CClientGameControl& control, uint32_t sender, const uint8_t* block,
                                              uint32_t length)
{
    g_lastMessageTime = platform::TimeGetTime();
    uint16_t id = 0;
    std::memcpy(&id, block, 2);
    switch (id)
    {
    case EGCM_SOLDIER_STOP:
        if (length == 20)
            Handle(control, sender, block, length);
        break;
    case EGCM_SOLDIER_FLAG:
        if (length == 24)
            Handle(control, sender, block, length);
        break;
    default:
        break;
    }
}

void BM_SwitchDispatch20(benchmark::State& state)
{
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    uint8_t block[20];
    MakeBlock(block);
    for (auto _ : state)
    {
        SwitchDispatch(control, 0, block, sizeof(block));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_handled);
    benchmark::DoNotOptimize(g_lastMessageTime);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwitchDispatch20);
} // namespace
