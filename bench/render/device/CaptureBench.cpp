// The frame capture of a 1920 x 1080 back buffer on the recording device into
// an archive, against the read-back it makes (a system-memory surface, the
// target's data copied into it, a lock) and one row-wise copy of the pixels
// into the same archive, in the same run.
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/D3D9Device.h"
#include "render/device/d3d/CDevice.h"

#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
// Both benchmarks share one fixture, which holds a device whose back buffer is cleared once and a
// single archive. Each iteration rewinds that archive, stores one whole picture in it and empties
// the device's call record, so no iteration builds on what the last one left behind. The two
// differ only in who moves the pixels: the device's own capture method, or a loop that spells out
// the surface copy and writes row by row. Both report the archive's final size as "bytes", so a
// difference in the amount stored shows beside the times.
constexpr int32_t kCaptureBenchWidth = 1920;
constexpr int32_t kCaptureBenchHeight = 1080;

struct SCaptureBench
{
    SCaptureBench()
    {
        // The device reads the repository's shaders as the game reads its own.
        GetBaseDirectory() = HostGamePath(GAME_SOURCE_DIR "/data/");
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(kCaptureBenchWidth, kCaptureBenchHeight), true, false);
        // A count of 0 with no rectangles clears the whole target. The colour is ARGB: alpha FF,
        // red 33, green 66, blue 99. Only the target flag is given, so the depth and stencil
        // arguments have no effect.
        device->GetD3D()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    }
    std::unique_ptr<CDevice> device;
    C2Archive archive;
};

SCaptureBench& CaptureBench()
{
    return BenchFixture<SCaptureBench>();
}

void BM_CaptureRenderTarget(benchmark::State& state)
{
    SCaptureBench& bench = CaptureBench();
    for (auto _ : state)
    {
        bench.archive.RewindForStore();
        bench.device->CaptureRenderTarget(bench.archive, nullptr, 1.0f);
        benchmark::DoNotOptimize(bench.archive.GetSize());
        bench.device->GetD3D()->ClearCallRecord();
    }
    state.counters["bytes"] = static_cast<double>(bench.archive.GetSize());
}
BENCHMARK(BM_CaptureRenderTarget)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_CaptureReadBackAndCopy(benchmark::State& state)
{
    SCaptureBench& bench = CaptureBench();
    platform::D3D9Device* d3d = bench.device->GetD3D();
    for (auto _ : state)
    {
        bench.archive.RewindForStore();
        platform::D3D9Surface* surface = d3d->BackBuffer();
        platform::D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        bench.archive.WriteInt32(static_cast<int32_t>(desc.Width));
        bench.archive.WriteInt32(static_cast<int32_t>(desc.Height));
        // The byte count of the tightly packed pixels: 1920 * 1080 * 4 = 8,294,400. It must equal
        // what the row loop below writes.
        bench.archive.WriteInt32(static_cast<int32_t>(desc.Width * desc.Height * 4));
        platform::D3DRef<platform::D3D9Surface> copy;
        // GetRenderTargetData needs a system-memory destination of the target's size and format,
        // hence the values from desc. The surface is made inside the loop, so its creation is part
        // of the measured time.
        d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, platform::D3DPOOL_SYSTEMMEM, copy.Out());
        d3d->GetRenderTargetData(surface, copy.Get());
        platform::D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, platform::D3DLOCK_READONLY);
        // Rows start Pitch bytes apart, which may be more than the 1920 * 4 = 7680 bytes of pixels
        // in a row. Stepping by Pitch but writing only the pixels keeps padding out of the
        // archive.
        for (uint32_t y = 0; y < desc.Height; ++y)
            bench.archive.Write(static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                                desc.Width * 4);
        copy->UnlockRect();
        benchmark::DoNotOptimize(bench.archive.GetSize());
        d3d->ClearCallRecord();
    }
    state.counters["bytes"] = static_cast<double>(bench.archive.GetSize());
}
BENCHMARK(BM_CaptureReadBackAndCopy)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
