// The overlap damping of 2,112 point lights spread over 20,000 units: the
// sweep over the lights sorted by x against the loop over every pair, in the
// same run (the two give the same factors bit for bit).
#include "render/deferred/PointLightDamping.h"
#include "render/environment/C2Light.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
struct SDampingLights
{
    SDampingLights()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(0.0f, 20000.0f);
        std::uniform_real_distribution<float> range(50.0f, 500.0f);
        std::uniform_real_distribution<float> intensity(0.5f, 4.0f);
        lights.resize(2112);
        for (C2PointLight& light : lights)
        {
            light.Position = D3DXVECTOR3(place(random), place(random), 0.0f);
            light.Range = range(random);
            light.Diffuse.w = intensity(random);
        }
        for (const C2PointLight& light : lights)
            pointers.push_back(&light);
    }
    std::vector<C2PointLight> lights;
    std::vector<const C2PointLight*> pointers;
};

const SDampingLights& Lights()
{
    static const SDampingLights lights;
    return lights;
}

template <void (*Damp)(const C2PointLight* const*, int32_t, float*)> void BM_Damping(benchmark::State& state)
{
    const SDampingLights& lights = Lights();
    std::vector<float> factors(lights.pointers.size());
    for (auto _ : state)
    {
        std::fill(factors.begin(), factors.end(), 1.0f);
        Damp(lights.pointers.data(), static_cast<int32_t>(factors.size()), factors.data());
        benchmark::DoNotOptimize(factors.data());
    }
}
BENCHMARK(BM_Damping<DampPointLights>)->Name("BM_PointLightDampingSweep")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Damping<DampPointLightsAllPairs>)->Name("BM_PointLightDampingAllPairs")->Unit(benchmark::kMicrosecond);
} // namespace
