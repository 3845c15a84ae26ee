// The mip-chain filter on a 512 x 512 picture (load, the filter of every level
// below the first, the blend towards the mean, the DDS save, on the recording
// back-end) against its transforms alone: a forward and an inverse transform
// per byte channel of every level it filters, on plans made beforehand, in
// the same run (goal: within 2x).
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "render/deferred/TextureTools.h"
#include "render/device/d3d/CDevice.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kToolBenchSize = 512;

// Writes the source picture to the bench's own folder and fills the three tables for the filter.
// The folder is declared first, so it outlives the device, and its removal takes the written files
// along.
struct SToolBench
{
    SToolBench()
    {
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        platform::D3D9Texture* texture = nullptr;
        // One level only, in system memory, so that it can be locked and filled by the CPU.
        platform::D3DXCreateTexture(device->GetD3D(), kToolBenchSize, kToolBenchSize, 1, 0, platform::D3DFMT_A8R8G8B8,
                                    platform::D3DPOOL_SYSTEMMEM, &texture);
        platform::D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // A fixed seed gives the same noise picture in every run. The 32-bit product wraps on
        // overflow, as the generator intends; the first pixel is 5 * 1664525 + 1013904223 =
        // 1022226848.
        uint32_t seed = 5;
        for (uint32_t y = 0; y < kToolBenchSize; ++y)
            for (uint32_t x = 0; x < kToolBenchSize; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                // Rows are stepped by the locked pitch, which may be larger than the 2048 bytes of
                // 512 pixels.
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * static_cast<uint32_t>(locked.Pitch) + x * 4,
                            &seed, 4);
            }
        texture->UnlockRect(0);
        std::vector<uint8_t> bytes;
        platform::D3DXSaveTextureToFileInMemory(&bytes, platform::D3DXIFF_TGA, texture, nullptr);
        texture->Release();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the filter reads it.
        std::ofstream(folder.Root() + "/tool.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        for (S2FloatTable* table : {&amplitude, &phase, &keep})
            table->Resize(16);
        // Over the 16 samples amplitude falls from 1 to 0.25, phase rises from 0 to 1 and keep
        // falls from 1 to 0.5.
        for (uint32_t i = 0; i < 16; ++i)
        {
            amplitude.samples[i] = 1.0f - static_cast<float>(i) / 20.0f;
            phase.samples[i] = static_cast<float>(i) / 15.0f;
            keep.samples[i] = 1.0f - static_cast<float>(i) / 30.0f;
        }
    }

    CBenchShaderFolder folder{"texturetools"};
    std::unique_ptr<CDevice> device;
    S2FloatTable amplitude{16};
    S2FloatTable phase{16};
    S2FloatTable keep{16};
};

SToolBench& ToolBench()
{
    return BenchFixture<SToolBench>();
}

void BM_FilterMipChainFFT512(benchmark::State& state)
{
    SToolBench& bench = ToolBench();
    const C2String source = CBenchShaderFolder::GamePath(bench.folder.Root() + "/tool.tga");
    const C2String target = CBenchShaderFolder::GamePath(bench.folder.Root() + "/tool.dds");
    // Each iteration reads the same source and writes to the same target path, so file access is
    // part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterMipChainFFT(source, target, bench.amplitude, bench.phase, bench.keep));
}
BENCHMARK(BM_FilterMipChainFFT512)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same transforms: levels 256 down to 1, four channels, one forward and one inverse each.
void BM_FilterMipChainFFT512TransformsAlone(benchmark::State& state)
{
    struct SLevelPlans
    {
        float* real;
        fftwf_complex* spectrum;
        fftwf_plan forward;
        fftwf_plan inverse;
    };
    std::vector<SLevelPlans> levels;
    // Halving from 256 to 1 gives nine levels; with four channels and two transforms each, one
    // iteration executes 72 transforms.
    for (int n = static_cast<int>(kToolBenchSize) / 2; n >= 1; n /= 2)
    {
        SLevelPlans plans;
        plans.real = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<size_t>(n * n)));
        // A real transform stores only n / 2 + 1 complex values per row, the rest following by
        // symmetry: 256 * 129 = 33024 for the largest level, and a single one for n = 1.
        plans.spectrum =
            static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * static_cast<size_t>(n * (n / 2 + 1))));
        // Flag 0 is FFTW_MEASURE, which tries out transforms and overwrites both arrays while
        // planning. The input is therefore filled only after both plans exist.
        plans.forward = fftwf_plan_dft_r2c_2d(n, n, plans.real, plans.spectrum, 0);
        plans.inverse = fftwf_plan_dft_c2r_2d(n, n, plans.spectrum, plans.real, 0);
        for (int i = 0; i < n * n; ++i)
            plans.real[i] = static_cast<float>(i % 255) / 255.0f;
        levels.push_back(plans);
    }
    for (auto _ : state)
        for (const SLevelPlans& plans : levels)
            for (int channel = 0; channel < 4; ++channel)
            {
                fftwf_execute(plans.forward);
                fftwf_execute(plans.inverse);
            }
    for (const SLevelPlans& plans : levels)
    {
        // The plans refer to the buffers, so they are destroyed before the memory is freed.
        fftwf_destroy_plan(plans.forward);
        fftwf_destroy_plan(plans.inverse);
        fftwf_free(plans.real);
        fftwf_free(plans.spectrum);
    }
}
BENCHMARK(BM_FilterMipChainFFT512TransformsAlone)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
