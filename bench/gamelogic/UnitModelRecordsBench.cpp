// The battle frame's model records of 2000 unit actors (the unit list and one
// record per unit, with its matrix), against copying 2000 finished records
// with memcpy. Both allocate the frame's record array once per frame; the
// allocation counter shows that nothing else is allocated per unit.
#include "bench/support/CountingAllocator.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/S2ModelInstance.h"
#include "units/actors/CUnitActor.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr int32_t kModelUnits = 2000;

// A registry of 2000 unit actors of one type, spread over the map and turned
// in different directions.
struct SUnitScene
{
    SUnitScene() : properties(C2String()), entities(&properties)
    {
        auto* unit = new CUnitProperties();
        unit->scale = D3DXVECTOR3(1.5f, 1.5f, 1.5f);
        const uint32_t key = HashName(u"statue");
        properties.objects.Set(key, new CUnitSoldierHeroProperties(unit, nullptr, nullptr, nullptr));
        for (int32_t i = 0; i < kModelUnits; ++i)
        {
            CUnitActor* actor = entities.CreateUnitActor(key);
            actor->SetPosition(D3DXVECTOR3(static_cast<float>(i % 50) * 40.0f, static_cast<float>(i / 50) * 40.0f, 0.0f));
            actor->SetDirection(D3DXVECTOR3(static_cast<float>(i % 7) - 3.0f, 1.0f, 0.0f));
        }
    }

    CSoldierPropertiesMap properties;
    CEntityManager entities;
};

void BM_UnitModelRecords(benchmark::State& state)
{
    SUnitScene scene;
    auto* core = new CGLBattleCore();
    A2Array<SSoldierInstanceTemp> entries;
    core->CollectUnitEntries(&scene.entities, entries); // the list's room, as after the first frame
    int64_t allocations = 0;
    for (auto _ : state)
    {
        const int64_t before = static_cast<int64_t>(bench::CountedAllocations());
        core->CollectUnitEntries(&scene.entities, entries);
        const int32_t count = entries.GetCount();
        auto* records = new S2ModelInstance[count];
        for (int32_t i = 0; i < count; ++i)
            core->FillModelRecord(entries[i], records[i]);
        benchmark::DoNotOptimize(records);
        ReleaseModelInstanceArray(records, count);
        allocations += static_cast<int64_t>(bench::CountedAllocations()) - before;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kModelUnits);
    delete core;
}
BENCHMARK(BM_UnitModelRecords)->Unit(benchmark::kMicrosecond);

void BM_ModelRecordsMemcpy(benchmark::State& state)
{
    auto* source = new S2ModelInstance[kModelUnits];
    int64_t allocations = 0;
    for (auto _ : state)
    {
        const int64_t before = static_cast<int64_t>(bench::CountedAllocations());
        auto* records = new S2ModelInstance[kModelUnits];
        std::memcpy(static_cast<void*>(records), source, sizeof(S2ModelInstance) * kModelUnits);
        benchmark::DoNotOptimize(records);
        ReleaseModelInstanceArray(records, kModelUnits);
        allocations += static_cast<int64_t>(bench::CountedAllocations()) - before;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kModelUnits);
    delete[] source;
}
BENCHMARK(BM_ModelRecordsMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace
