#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench
{

// Heap allocations made through operator new since the program started. A
// benchmark program that links CountingAllocator.cpp replaces the global
// allocation operators with counting ones, so a figure can show that the
// measured code allocates nothing.
uint64_t CountedAllocations();

// Runs the timed body once per iteration and reports, under the counter's name,
// the heap allocations it made per iteration.
template <class Body>
void MeasureCountingAllocations(benchmark::State& state, Body&& body, const char* counter = "allocs/iter")
{
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = CountedAllocations();
        body();
        allocations += CountedAllocations() - before;
    }
    state.counters[counter] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

} // namespace bench
