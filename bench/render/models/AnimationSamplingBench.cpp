// The game side's interpolating sampler (C2AnimHelper::SampleAnimationFrame)
// over a 60-bone set in half form, every bone at many times, against a plain
// loop that finds the same two keys, expands them and blends them with
// BlendTransforms, in the same run. Reported per bone, with the heap
// allocations made while sampling (there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "foundation/TransformMath.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/animation/C2AnimationSet.h"

namespace
{
constexpr int32_t kBenchBones = 60;
// 31 keys make 30 spans, each 1000 / 30 = 33.3 ms long.
constexpr uint32_t kBenchFrames = 31;
constexpr uint32_t kBenchLength = 1000; // ms
constexpr int32_t kBenchTimes = 64;

// One clip of 31 frames; each key a rotation about z and a translation that change with the frame and bone.
std::unique_ptr<C2AnimationSet> BenchSet()
{
    auto set = std::make_unique<C2AnimationSet>();
    set->m_nBoneCount = kBenchBones;
    S2AnimationEntry entry;
    entry.sName = u"Run";
    entry.nFrameCount = kBenchFrames;
    entry.nLength = kBenchLength;
    set->m_entries.Add(entry);
    const uint32_t matrices = kBenchFrames * kBenchBones;
    set->m_nBlockSize = static_cast<int32_t>(matrices * C2AnimationSet::kHalfMatrixBytes);
    // The block is handed to the set as a raw pointer; for 31 frames of 60 bones it holds 1,860
    // matrices.
    set->m_pBoneMatrixBlock = new uint8_t[static_cast<size_t>(set->m_nBlockSize)];
    set->m_bHalfFloats = 1;
    for (uint32_t f = 0; f < kBenchFrames; ++f)
        for (int32_t b = 0; b < kBenchBones; ++b)
        {
            D3DXMATRIX rotation, translation, m;
            D3DXMatrixRotationZ(&rotation, 0.05f * static_cast<float>(f) + 0.01f * static_cast<float>(b));
            D3DXMatrixTranslation(&translation, static_cast<float>(b), 0.5f * static_cast<float>(f), 1.0f);
            // Rotation first, then translation: the last row stays (b, 0.5 * f, 1) and is not
            // turned by the rotation.
            D3DXMatrixMultiply(&m, &rotation, &translation);
            // Keys lie frame by frame with the bones side by side: frame 2, bone 5 is matrix 2 *
            // 60 + 5 = 125. The reference loop reads with the same formula.
            SetMatrixInHalfArray(reinterpret_cast<uint16_t*>(set->m_pBoneMatrixBlock), f * kBenchBones + static_cast<uint32_t>(b), &m);
        }
    return set;
}

std::vector<uint32_t> BenchTimes()
{
    std::vector<uint32_t> times;
    // A fixed, scattered sequence, the same for both benchmarks: 0, 997, 1994, 2991, 3988, 4985,
    // then 5982 % 5000 = 982. Most times lie beyond the 1,000 ms clip, so the wrap to the clip
    // length is measured too.
    for (int32_t i = 0; i < kBenchTimes; ++i)
        times.push_back(static_cast<uint32_t>(i) * 997u % 5000u);
    return times;
}

void BM_SampleAnimationFrame(benchmark::State& state)
{
    const auto set = BenchSet();
    // The helper is given a raw pointer to the set. The set is declared first and so is destroyed
    // after it.
    std::unique_ptr<C2AnimHelper> helper(C2AnimHelper::Load(set.get(), S2MeshGroupFrame(), kBenchBones));
    const std::vector<uint32_t> times = BenchTimes();
    float sink = 0.0f;
    // Taken after the set, helper and times are built, so their allocations stay out of the count.
    const uint64_t allocationsBefore = bench::CountedAllocations();
    for (auto _ : state)
        for (uint32_t time : times)
            for (int32_t bone = 0; bone < kBenchBones; ++bone)
                sink += helper->SampleAnimationFrame(bone, 0, time)->_41;
    benchmark::DoNotOptimize(sink);
    state.counters["allocations"] = static_cast<double>(bench::CountedAllocations() - allocationsBefore);
    // Rate and invert together give seconds per sample: the elapsed time divided by 64 * 60 =
    // 3,840 samples for each iteration.
    state.counters["per_bone"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchTimes * kBenchBones,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleAnimationFrame)->Unit(benchmark::kMicrosecond);

// The reference: the two keys found and blended directly.
void BM_SampleAnimationFrameReference(benchmark::State& state)
{
    const auto set = BenchSet();
    const auto* block = reinterpret_cast<const uint16_t*>(set->m_pBoneMatrixBlock);
    const std::vector<uint32_t> times = BenchTimes();
    float sink = 0.0f;
    const uint64_t allocationsBefore = bench::CountedAllocations();
    for (auto _ : state)
        for (uint32_t time : times)
            for (int32_t bone = 0; bone < kBenchBones; ++bone)
            {
                // Brings the time into the clip. For 997 the key position is 0.997 * 30 = 29.91,
                // so the keys are 29 and 30.
                const uint32_t r = time % kBenchLength;
                const uint32_t spans = kBenchFrames - 1;
                const auto f = static_cast<uint32_t>(static_cast<float>(r) / kBenchLength * static_cast<float>(spans));
                // With r at most 999, f is at most 29, so next reaches 30 and the return to key 0
                // isn't taken with these constants.
                const uint32_t next = f + 1 < kBenchFrames ? f + 1 : 0;
                const float step = static_cast<float>(kBenchLength) / static_cast<float>(spans);
                // Fraction of the way from key f to the next: for r = 997, (997 - 29 * 33.33) /
                // 33.33 = 0.91.
                const float t = (static_cast<float>(r) - static_cast<float>(f) * step) / step;
                D3DXMATRIX a, b, out;
                // Both keys are expanded from half to full floats for each sample; nothing is
                // cached between samples.
                GetMatrixFromHalfArray(block, f * kBenchBones + static_cast<uint32_t>(bone), &a);
                GetMatrixFromHalfArray(block, next * kBenchBones + static_cast<uint32_t>(bone), &b);
                BlendTransforms(&out, &a, &b, t, false);
                sink += out._41;
            }
    // Keeps the summed result in use, so the compiler can't drop the sampling.
    benchmark::DoNotOptimize(sink);
    state.counters["allocations"] = static_cast<double>(bench::CountedAllocations() - allocationsBefore);
    state.counters["per_bone"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchTimes * kBenchBones,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleAnimationFrameReference)->Unit(benchmark::kMicrosecond);
} // namespace
