// A weighted sum step of the weather blend: S2Vector4Table::AddScaled of 256
// samples, against the same multiply-add as a plain loop over 1024 floats.
#include "foundation/S2SampleTables.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_Vector4TableAddScaled(benchmark::State& state)
{
    S2Vector4Table sum(256), source(256);
    for (uint32_t i = 0; i < 256; ++i)
        source.samples[i] = D3DXVECTOR4(0.001f * i, 1.0f, -0.5f, 2.0f);
    float weight = 0.25f;
    for (auto _ : state)
    {
        sum.AddScaled(source, weight);
        // Exposing the pointer and then clobbering memory makes the compiler treat the stored
        // samples as read, so the writes cannot be dropped.
        benchmark::DoNotOptimize(sum.samples.get());
        benchmark::ClobberMemory();
        weight = -weight;
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Vector4TableAddScaled);

void BM_PlainFloatAddScaled(benchmark::State& state)
{
    std::vector<float> sum(1024, 0.0f), source(1024);
    // The integer division gives the four floats of a sample one value: indices 4 to 7 all get
    // 0.001.
    for (uint32_t i = 0; i < 1024; ++i)
        source[i] = 0.001f * static_cast<float>(i / 4);
    float weight = 0.25f;
    for (auto _ : state)
    {
        float* a = sum.data();
        const float* b = source.data();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        for (int i = 0; i < 1024; ++i)
            a[i] = weight * b[i] + a[i];
        benchmark::ClobberMemory();
        // The flipped sign makes each second pass take back what the first added, so the sums stay
        // bounded however many iterations run.
        weight = -weight;
    }
    // Counted as 256 samples of four floats, not 1024 floats, so the time per item compares
    // directly with the table's.
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PlainFloatAddScaled);
} // namespace
