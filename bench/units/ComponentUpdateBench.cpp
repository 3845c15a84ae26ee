// The per-frame update of every attached component: a pool of 5,000 slots
// with 1,000 attached, against a loop over 5,000 pointers of which the same
// 1,000 are set (goal: within 2x).
#include "foundation/CIDHolder.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponentPool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
class CThing : public CIDHolder, public CComponentOwner
{
public:
    // The owner half is pointed at the id half of the same object, so a CThing must stay at its
    // address.
    CThing() : CIDHolder(EID_WORLD) { owningObject = this; }
};

// The pools must exist before the first component is created and outlive the last owner.
struct SAttached
{
    std::vector<std::unique_ptr<CThing>> owners;
    SAttached()
    {
        CreateComponentPools();
        for (int i = 0; i < 1000; ++i)
        {
            // Owners are allocated one by one, so growing the vector moves only the pointers and
            // each owner keeps its address.
            owners.push_back(std::make_unique<CThing>());
            owners.back()->CreateComponent(COMPONENT_MODIFIER);
        }
    }
    ~SAttached()
    {
        // Cleared by hand, because members are destroyed only after this body, when the pools
        // would already be gone.
        owners.clear();
        DestroyComponentPools();
    }
};

void BM_UpdateAllComponents(benchmark::State& state)
{
    SAttached attached;
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateAllComponents(16.0f));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateAllComponents);

void BM_NullCheckedPointerLoop(benchmark::State& state)
{
    SAttached attached;
    std::vector<CComponent*> slots(5000, nullptr);
    // Every fifth slot is set, from 0 to 4995, with four nulls after each.
    for (int i = 0; i < 1000; ++i)
        slots[static_cast<size_t>(i) * 5] = attached.owners[static_cast<size_t>(i)]->GetComponent(COMPONENT_MODIFIER);
    for (auto _ : state)
    {
        int32_t status = 0;
        for (CComponent* component : slots)
            if (component != nullptr)
                status |= component->Update(16.0f);
        // The combined status is consumed so that the loop's result counts as used.
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NullCheckedPointerLoop);
} // namespace
