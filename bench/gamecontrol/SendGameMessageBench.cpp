// A 20-byte block sent to the realm on a single-player machine, from
// SendGameMessage to the realm's handler, against a direct call of it.
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
int64_t g_sendHandled = 0;

void Handle(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_sendHandled += sender + block[2] + length;
}

void MakeSendBlock(uint8_t (&block)[20])
{
    std::memset(block, 0, sizeof(block));
    const uint16_t id = EGCM_SOLDIER_EVENT;
    std::memcpy(block, &id, 2);
}

void BM_SendGameMessageToTheRealm(benchmark::State& state)
{
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    control.SetOwnUserId(1);
    A2Array<uint32_t> users; // the realm takes blocks of its own users only
    users.Add(1);
    control.BecomeRealmMaster(C2String(u"Millbrook"), users);
    control.GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, GAME_MESSAGE_FROM_ANYONE, Handle);
    uint8_t block[20];
    MakeSendBlock(block);
    for (auto _ : state)
    {
        control.SendGameMessage(0, block, sizeof(block), true, 0);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_sendHandled);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendGameMessageToTheRealm);

void BM_CallTheRealmHandler(benchmark::State& state)
{
    C2ConstArray::RegisterGameConstants();
    CClientGameControl control;
    control.SetOwnUserId(1);
    A2Array<uint32_t> users; // the realm takes blocks of its own users only
    users.Add(1);
    control.BecomeRealmMaster(C2String(u"Millbrook"), users);
    CRealmControl& realm = *control.GetLocalRealm();
    uint8_t block[20];
    MakeSendBlock(block);
    void (*volatile handler)(CRealmControl&, uint32_t, const uint8_t*, uint32_t) = Handle;
    for (auto _ : state)
    {
        handler(realm, 1, block, sizeof(block));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_sendHandled);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallTheRealmHandler);
} // namespace
