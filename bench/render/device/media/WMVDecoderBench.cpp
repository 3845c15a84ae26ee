// The video decoder at 1920 x 1080 on the recording device: one picture
// uploaded into its three locked plane textures against a memcpy of the same
// 3,110,400 bytes; and the whole test clip (30 frames, textured) decoded and
// uploaded through the reader against FFmpeg decoding and converting it
// directly, in the same run. Frames per second are items per second: the
// milliseconds per 1080p frame are 1000 / that.
#include "bench/platform/WMVDecodeReference.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVDecoder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Two pairs of benchmarks measure the upload of one picture and the decoding of a whole clip, each
// beside a plain reference. The upload pair works on a synthetic picture in memory, so no decoding
// enters its time, and reports bytes per second. The decode pair runs the same encoded clip to its
// end in every iteration and reports frames as items. Decoders, buffers and the clip are set up
// before the timed loops, and a clip that does not open or yields the wrong number of frames ends
// the run with an error instead of a time.
constexpr int32_t kWMVBenchWidth = 1920;
constexpr int32_t kWMVBenchHeight = 1080;
constexpr int32_t kWMVBenchFrames = 30;
// One full-size plane and two planes halved in both directions: 1920 * 1080 = 2,073,600, plus 2 *
// 960 * 540 = 1,036,800.
constexpr size_t kWMVPictureBytes =
    size_t{kWMVBenchWidth} * kWMVBenchHeight + 2 * size_t{kWMVBenchWidth / 2} * (kWMVBenchHeight / 2);
static_assert(kWMVPictureBytes == 3110400);

const std::vector<uint8_t>& WMVBenchClip()
{
    // Encoded on the first call and kept until the process ends, so the encoding is paid for once
    // and the pointer handed to OpenMemory stays valid for as long as a decoder lives.
    static const std::vector<uint8_t> clip =
        EncodeTexturedBenchClip(kWMVBenchWidth, kWMVBenchHeight, kWMVBenchFrames);
    return clip;
}

struct SWMVBenchDecoder
{
    SWMVBenchDecoder()
        : device(std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(64, 64), true, false))
    {
        // The result is kept in a field because a constructor cannot return it. Each benchmark
        // checks it before its loop.
        opened = decoder.OpenMemory(WMVBenchClip().data(), WMVBenchClip().size());
    }
    // Closes the decoder while the device still exists, since members are destroyed only after
    // this body has run.
    ~SWMVBenchDecoder() { decoder.Close(); }
    CBenchShaderFolder folder{"wmvbench"};
    std::unique_ptr<CDevice> device;
    CWMVDecoder decoder;
    bool opened = false;
};

void BM_WMVUploadFrame1080p(benchmark::State& state)
{
    SWMVBenchDecoder bench;
    if (!bench.opened)
    {
        state.SkipWithError("the 1080p clip did not open");
        return;
    }
    std::vector<uint8_t> picture(kWMVPictureBytes);
    // The bytes wrap at 256, so byte 9 holds 279 - 256 = 23. As 31 is odd, every value appears
    // once in each 256 bytes.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state)
    {
        bench.decoder.UploadFrame(picture.data(), static_cast<uint32_t>(picture.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kWMVPictureBytes));
}
BENCHMARK(BM_WMVUploadFrame1080p)->Unit(benchmark::kMicrosecond);

void BM_WMVUploadFrame1080pMemcpyReference(benchmark::State& state)
{
    std::vector<uint8_t> picture(kWMVPictureBytes);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 31);
    // The vector is zero-filled here, so its memory has already been written once before the timed
    // copies begin.
    std::vector<uint8_t> target(kWMVPictureBytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), picture.data(), picture.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kWMVPictureBytes));
}
BENCHMARK(BM_WMVUploadFrame1080pMemcpyReference)->Unit(benchmark::kMicrosecond);

void BM_WMVDecodeClip1080p(benchmark::State& state)
{
    SWMVBenchDecoder bench;
    if (!bench.opened)
    {
        state.SkipWithError("the 1080p clip did not open");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state)
    {
        // The previous iteration left the decoder at the clip's end. Without the rewind the next
        // one would count no frames and fail the check below.
        bench.decoder.Rewind();
        int32_t count = 0;
        while (bench.decoder.DecodeNextFrame())
            ++count;
        if (count != kWMVBenchFrames)
        {
            state.SkipWithError("not every frame decoded");
            // SkipWithError does not leave the function by itself, so the return is needed to end
            // the loop.
            return;
        }
        frames += count;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_WMVDecodeClip1080p)->Unit(benchmark::kMillisecond);

void BM_WMVDecodeClip1080pFFmpegReference(benchmark::State& state)
{
    WMVDecodeReference reference(WMVBenchClip());
    if (!reference.IsOpen())
    {
        state.SkipWithError("the 1080p clip did not open");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state)
    {
        const int32_t count = reference.DecodeAll();
        if (count != kWMVBenchFrames)
        {
            state.SkipWithError("not every frame decoded");
            return;
        }
        // Keeps the result in use, so the compiler cannot treat the decoding as unneeded work.
        benchmark::DoNotOptimize(reference.Picture().data());
        frames += count;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_WMVDecodeClip1080pFFmpegReference)->Unit(benchmark::kMillisecond);
} // namespace
