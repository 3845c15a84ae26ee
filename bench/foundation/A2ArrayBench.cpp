// A2Array against std::vector: appending by the engine's reserve rule, and
// sorted lookups by FindSorted / BinarySearch against std::lower_bound.
#include "foundation/A2Array.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Spread, repeatable values (the same generator step as the game's rand()).
std::vector<int32_t> Values(int64_t n)
{
    // The seed is fixed, so each call returns the same sequence and a shorter result is a prefix
    // of a longer one. The lookup benchmarks depend on this for their probes.
    std::vector<int32_t> v(static_cast<size_t>(n));
    uint32_t state = 12345;
    for (auto& x : v)
    {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The shift drops the lowest bit and
        // leaves 31, so the values are never negative: the first state is 2644521496 and gives
        // 1322260748.
        state = state * 214013u + 2531011u;
        x = static_cast<int32_t>(state >> 1);
    }
    return v;
}

// The array is built anew in each iteration, so the cost of growing from empty is part of the
// figure. Values are made beforehand and are not timed.
void BM_A2ArrayAdd(benchmark::State& state)
{
    const auto values = Values(state.range(0));
    for (auto _ : state)
    {
        A2Array<int32_t> a;
        for (int32_t v : values)
            a.Add(v);
        benchmark::DoNotOptimize(a.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorPushBack(benchmark::State& state)
{
    const auto values = Values(state.range(0));
    for (auto _ : state)
    {
        std::vector<int32_t> a;
        for (int32_t v : values)
            a.push_back(v);
        benchmark::DoNotOptimize(a.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_A2ArrayFindSorted(benchmark::State& state)
{
    const auto values = Values(state.range(0));
    A2Array<int32_t> a;
    for (int32_t v : values)
        a.Add(v);
    // FindSorted needs ascending order, so the sort comes before any probe.
    a.Sort();
    // Probes come from the same sequence as the contents. With 10000 elements all 1024 are
    // present; with 100 the first 100 are, and nearly all the others miss.
    const auto probes = Values(1024);
    size_t i = 0;
    for (auto _ : state)
    {
        // 1024 is a power of two, so the mask wraps the index without a division.
        benchmark::DoNotOptimize(a.FindSorted(probes[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}

// Looks up the array's own values in their unsorted order, so each search is for a value that is
// present.
void BM_A2ArrayBinarySearch(benchmark::State& state)
{
    const auto values = Values(state.range(0));
    A2Array<int32_t> a;
    for (int32_t v : values)
        a.Add(v);
    a.Sort();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a.BinarySearch(values[i++ % values.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}

// The counterpart of BM_A2ArrayFindSorted with the same contents and probes. A miss yields the
// insertion position, and the subtraction turns the iterator into an index.
void BM_VectorLowerBound(benchmark::State& state)
{
    auto a = Values(state.range(0));
    std::sort(a.begin(), a.end());
    const auto probes = Values(1024);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::lower_bound(a.begin(), a.end(), probes[i++ & 1023]) - a.begin());
    }
    state.SetItemsProcessed(state.iterations());
}

// The counterpart of BM_A2ArrayBinarySearch. It wraps its index with the same modulo, so that
// division weighs equally on both sides.
void BM_VectorLowerBoundHit(benchmark::State& state)
{
    const auto values = Values(state.range(0));
    auto a = values;
    std::sort(a.begin(), a.end());
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::lower_bound(a.begin(), a.end(), values[i++ % values.size()]) - a.begin());
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_A2ArrayAdd)->Arg(100)->Arg(10000);
BENCHMARK(BM_VectorPushBack)->Arg(100)->Arg(10000);
BENCHMARK(BM_A2ArrayFindSorted)->Arg(100)->Arg(10000);
BENCHMARK(BM_VectorLowerBound)->Arg(100)->Arg(10000);
BENCHMARK(BM_A2ArrayBinarySearch)->Arg(100)->Arg(10000);
BENCHMARK(BM_VectorLowerBoundHit)->Arg(100)->Arg(10000);
