// One wave-field update at N = 128 (spectra, the three inverse transforms,
// the texture write and its mip chain on the recording back-end) against the
// three transforms alone on the same plans, in the same run (goal: within
// 1.5x).
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "render/device/d3d/CDevice.h"
#include "render/environment/WeatherParts.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct SWaveBench
{
    SWaveBench()
    {
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(640, 360),
                                           true, false);
        S2WaveSettings settings;
        settings.Enabled = true;
        settings.FieldSize = 128;
        S2WaveSpectrum spectrum;
        spectrum.AmplitudeTable.Fill(1.0f);
        spectrum.SpeedTable.Fill(1.0f);
        spectrum.DirectionTable.Fill(1.0f);
        waves.Build(settings, spectrum);
    }
    ~SWaveBench()
    {
        waves.Reset();
        device.reset();
    }

    CBenchShaderFolder folder{"wavebench"};
    std::unique_ptr<CDevice> device;
    C2WaveTextures waves;
};

SWaveBench& WaveBench()
{
    return BenchFixture<SWaveBench>();
}

void BM_WaveTexturesUpdate(benchmark::State& state)
{
    C2WaveTextures& waves = WaveBench().waves;
    if (waves.GetFieldSize() != 128)
        state.SkipWithError("no 128 x 128 wave field");
    for (auto _ : state)
        waves.Update(16.0f);
}
BENCHMARK(BM_WaveTexturesUpdate)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The plans destroy their input: each run gets the spectra of one frame back, outside the measure.
void BM_WaveTexturesTransformsAlone(benchmark::State& state)
{
    C2WaveTextures& waves = WaveBench().waves;
    const size_t count = static_cast<size_t>(128) * (128 / 2 + 1);
    waves.FillSpectra(1000.0f);
    fftwf_complex* spectra[3] = {waves.HeightSpectrum, waves.SlopeXSpectrum, waves.SlopeYSpectrum};
    std::vector<std::vector<float>> saved;
    for (fftwf_complex* spectrum : spectra)
    {
        saved.emplace_back(count * 2);
        std::memcpy(saved.back().data(), spectrum, count * sizeof(fftwf_complex));
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int32_t i = 0; i < 3; ++i)
            std::memcpy(spectra[i], saved[i].data(), count * sizeof(fftwf_complex));
        state.ResumeTiming();
        waves.ExecutePlans();
    }
}
BENCHMARK(BM_WaveTexturesTransformsAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
