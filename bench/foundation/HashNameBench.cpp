/*
 * Measures how the cost of hashing a zero-terminated name grows with its length, for UTF-16 and
 * for byte strings, with the strings built outside the timed loops.
 */
#include "foundation/HashName.h"

#include <benchmark/benchmark.h>

#include <string>

// Items are UTF-16 units: the report's time per item is the cost per unit.
static void BM_HashName(benchmark::State& state)
{
    const std::u16string name(static_cast<size_t>(state.range(0)), u'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(HashName(name.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashName)->Arg(16)->Arg(64)->Arg(1024);

static void BM_HashNameA(benchmark::State& state)
{
    const std::string name(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(HashNameA(name.c_str()));
    // An item here is one byte, so 1000 iterations at length 64 count as 64000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashNameA)->Arg(64);
