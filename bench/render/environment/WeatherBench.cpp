// The weather system's two hot paths, each against a plain reference in the
// same run:
// - loading the level file's weather section (thirteen settings of 16 point
//   lights, 4 post-processes and 4 mist parameters, and 4 mists) into a new
//   system, in bytes per second, against reading the same bytes as 32-bit
//   values straight from a C2Archive (goal: within 2x);
// - one C2WeatherSystem::Update with three weathers near the camera, against
//   the same weighted sum of three settings' values in one flat loop
//   (goal: at most 1.5x, and under 0.2 ms).
#include "foundation/C2Archive.h"
#include "render/environment/C2WeatherSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void FillWeatherBenchSystem(C2WeatherSystem& weather)
{
    for (int32_t k = 0; k < C2WeatherSystem::kWeatherTypeCount; ++k)
    {
        S2WeatherSetting& s = weather.GetSetting(k);
        s.Fog.BottomHeight = static_cast<float>(k);
        for (int i = 0; i < 16; ++i)
        {
            C2PointLight light;
            light.Range = 100.0f + static_cast<float>(i + k);
            s.PointLights.Add(light);
        }
        for (int i = 0; i < 4; ++i)
        {
            C2PostProcess post;
            post.Type = i + 1;
            post.Weight = 0.25f * static_cast<float>(k);
            s.PostProcesses.Add(post);
            s.MistParams.Add(S2BBMistDynamicParams());
        }
    }
    for (int i = 0; i < 4; ++i)
        weather.m_mists.Add(new C2BBMist());
}

std::vector<uint8_t> WeatherBenchSection()
{
    C2WeatherSystem weather;
    FillWeatherBenchSystem(weather);
    C2Archive archive;
    weather.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

void BM_WeatherSectionLoad(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = WeatherBenchSection();
    for (auto _ : state)
    {
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        auto weather = std::make_unique<C2WeatherSystem>();
        if (!weather->Serialize(archive))
            state.SkipWithError("the section did not load");
        benchmark::DoNotOptimize(weather.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WeatherSectionLoad)->Unit(benchmark::kMicrosecond);

void BM_WeatherSectionRawReads(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = WeatherBenchSection();
    std::vector<float> values(bytes.size() / 4);
    for (auto _ : state)
    {
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        for (float& value : values)
            archive.ReadFloat(value);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WeatherSectionRawReads)->Unit(benchmark::kMicrosecond);

// Three weathers near the camera target (0, 0): the base weather and two spots.
void PlaceWeatherBenchSpots(C2WeatherSystem& weather)
{
    weather.SetBaseWeather(0);
    weather.GetSpots().Add(SWeatherSpot{0.0f, 0.0f, 1000.0f, 4});
    weather.GetSpots().Add(SWeatherSpot{300.0f, 0.0f, 1000.0f, 9});
}

void BM_WeatherUpdateThreeWeathers(benchmark::State& state)
{
    C2WeatherSystem weather;
    FillWeatherBenchSystem(weather);
    PlaceWeatherBenchSpots(weather);
    for (auto _ : state)
    {
        weather.Update(16.0f, 1.0f, false);
        benchmark::DoNotOptimize(&weather.GetCurrentSetting());
    }
}
BENCHMARK(BM_WeatherUpdateThreeWeathers)->Unit(benchmark::kMicrosecond);

// The same sum over flat copies: as many values per setting as its stored form holds.
void BM_WeatherPlainWeightedSums(benchmark::State& state)
{
    C2WeatherSystem weather;
    FillWeatherBenchSystem(weather);
    C2Archive archive;
    weather.GetSetting(0).Serialize(archive);
    const size_t n = archive.GetSize() / 4;
    std::vector<float> a(n, 1.0f), b(n, 2.0f), c(n, 3.0f), out(n);
    const float wa = 0.2f, wb = 0.5f, wc = 0.3f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = 0.0f;
        for (size_t i = 0; i < n; ++i)
            out[i] += a[i] * wa;
        for (size_t i = 0; i < n; ++i)
            out[i] += b[i] * wb;
        for (size_t i = 0; i < n; ++i)
            out[i] += c[i] * wc;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["values"] = static_cast<double>(n);
}
BENCHMARK(BM_WeatherPlainWeightedSums)->Unit(benchmark::kMicrosecond);
} // namespace
