// The effect component's frame with 1,000 following records (each posts one
// play command to the render core) against allocating and lock-pushing 1,000
// commands of the same kind and size (goal: within 2x). Both hand their
// commands to the render core's queue and empty it again the same way.
#include "app/core/CCoreThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "render/device/RenderCoreCommands.h"
#include "render/effects/CEffectManager.h"
#include "tests/support/BattleFixture.h"
#include "units/actors/CUnitActor.h"
#include "units/components/CComponent_Effect.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int32_t kRecords = 1000;

void BM_EffectComponentFollowingRecords(benchmark::State& state)
{
    CBattleFixture battle;
    auto unit = std::make_unique<CUnitActor>(EID_UNIT_ACTOR);
    unit->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    auto* effects = static_cast<CComponent_Effect*>(unit->GetComponent(COMPONENT_EFFECT));
    for (int32_t i = 0; i < kRecords; ++i)
        effects->AddEffect(1000 + i, EFFECT_LINK_POSITION, 0, false, false, false, D3DXVECTOR3(0.0f, 0.0f, 5.0f),
                           D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, true, 0.0f, 0.0f, 0, 0, false, false, false, true);
    CGraphicsCoreThread::DiscardQueue();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(effects->Update(16.0f));
        CGraphicsCoreThread::DiscardQueue();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    unit.reset();
}
BENCHMARK(BM_EffectComponentFollowingRecords);

void BM_AllocateAndPushPlayCommands(benchmark::State& state)
{
    CBattleFixture battle;
    CEffectManager::SSystemEffectID key;
    S2EffectPlacement placement;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRecords; ++i)
        {
            key.nNameHash = static_cast<uint32_t>(1000 + i);
            key.nFirstOwner = static_cast<uint32_t>(i + 1);
            placement.mPlacement._41 = static_cast<float>(i);
            CGraphicsCoreThread::PostCommand(new CCTID_RC_PlayEffect(key, placement, 0.0f));
        }
        CGraphicsCoreThread::DiscardQueue();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AllocateAndPushPlayCommands);
} // namespace
