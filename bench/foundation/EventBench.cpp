// Raising an event that 50 handlers are registered for: one map search, one
// copy of the handler list, 50 virtual calls.
#include "foundation/CEventHandler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct Counter : CEventHandler
{
    uint64_t sum = 0;
    void OnEvent(E2Event, uint64_t parameter, void*) override { sum += parameter; }
};

void BM_RaiseEvent(benchmark::State& state)
{
    CEventHandler::ClearAll();
    std::vector<Counter> handlers(static_cast<size_t>(state.range(0)));
    // Other events in the registry, as in a running game.
    for (int e = 0; e < 100; ++e)
        CEventHandler::Register(&handlers[0], static_cast<E2Event>(e));
    for (Counter& h : handlers)
        CEventHandler::Register(&h, static_cast<E2Event>(6));
    for (auto _ : state)
        CEventHandler::RaiseEvent(static_cast<E2Event>(6), 1);
    benchmark::DoNotOptimize(handlers[0].sum);
    state.SetItemsProcessed(state.iterations());
    handlers.clear();
    CEventHandler::ClearAll();
}
} // namespace

BENCHMARK(BM_RaiseEvent)->Arg(50);
