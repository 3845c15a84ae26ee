// What one walk over the sound map costs, beside the audio system's whole tick.
#include "foundation/A2Map.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
void BM_A2MapWalk1000(benchmark::State& state)
{
    A2Map<uint16_t, int*> map;
    static int values[1000];
    for (uint16_t i = 0; i < 1000; ++i)
        map.Set(static_cast<uint16_t>(i + 1), &values[i]);
    for (auto _ : state)
    {
        int sum = 0;
        for (auto& entry : map)
            sum += *entry.second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_A2MapWalk1000);
} // namespace
