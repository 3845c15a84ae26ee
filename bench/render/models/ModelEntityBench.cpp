// One pose evaluation of a 60-bone entity with frame interpolation on
// (C2ModelEntity::UpdateAnimation), against a plain loop that decodes the two
// half-float keys of every bone and blends them with BlendTransforms, in the
// same run. Reported per entity, with the heap allocations made while
// evaluating (there must be none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "foundation/TransformMath.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2MeshGroup.h"

namespace ModelEntityBench
{
// Compares posing an entity with the bare decoding and blending that a pose needs. Set builds one
// synthetic clip and Times a fixed list of clock values; both benchmarks use them, so they sample
// the same moments of the same clip. The first drives a C2ModelEntity by setting the time and then
// updating, while the second works out the frames and the blend weight itself. Both sum a value of
// the last bone so that the work cannot be optimised away.
constexpr int32_t kBones = 60;
constexpr uint32_t kFrames = 31;
constexpr uint32_t kLength = 1000; // ms
constexpr int32_t kTimes = 64;

// One clip of 31 frames; each key a rotation about z and a translation that change with the frame and bone.
C2AnimationSet* Set()
{
    // The caller receives the raw pointer: the entity benchmark hangs it on a mesh group, the
    // reference keeps it in a unique_ptr.
    auto* set = new C2AnimationSet();
    set->m_nBoneCount = kBones;
    S2AnimationEntry entry;
    entry.sName = u"Run";
    entry.nFrameCount = kFrames;
    entry.nLength = kLength;
    set->m_entries.Add(entry);
    // 1,860 matrices stored frame by frame: bone b of frame f is at f * 60 + b, so frame 1 begins
    // at matrix 60. The reference reads with the same formula.
    const uint32_t matrices = kFrames * kBones;
    set->m_nBlockSize = static_cast<int32_t>(matrices * C2AnimationSet::kHalfMatrixBytes);
    set->m_pBoneMatrixBlock = new uint8_t[static_cast<size_t>(set->m_nBlockSize)];
    set->m_bHalfFloats = 1;
    for (uint32_t f = 0; f < kFrames; ++f)
        for (int32_t b = 0; b < kBones; ++b)
        {
            D3DXMATRIX rotation, translation, m;
            D3DXMatrixRotationZ(&rotation, 0.05f * static_cast<float>(f) + 0.01f * static_cast<float>(b));
            D3DXMatrixTranslation(&translation, static_cast<float>(b), 0.5f * static_cast<float>(f), 1.0f);
            // With the rotation applied first, the translation stays unrotated in the fourth row,
            // so _41 of a key is the bone number, 59 for the last bone.
            D3DXMatrixMultiply(&m, &rotation, &translation);
            SetMatrixInHalfArray(reinterpret_cast<uint16_t*>(set->m_pBoneMatrixBlock),
                                 f * kBones + static_cast<uint32_t>(b), &m);
        }
    return set;
}

std::vector<int32_t> Times()
{
    std::vector<int32_t> times;
    // 997 and 5000 share no factor, so the 64 values all differ: 1, 998, 1995 and so on. Many lie
    // past the 1,000 ms clip, which makes it loop, and the added 1 keeps out 0, the time of the
    // warm-up evaluation.
    for (int32_t i = 0; i < kTimes; ++i)
        times.push_back(i * 997 % 5000 + 1); // never the same time twice in a row
    return times;
}

void BM_EntityUpdateAnimation(benchmark::State& state)
{
    RenderShared().bSmoothAnimationsModels = true;
    C2Model model;
    model.m_pMeshGroup = new C2MeshGroup(&model);
    model.m_pMeshGroup->m_pAnimationSet = Set();
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    const std::vector<int32_t> times = Times();
    // One evaluation runs before the allocation count is read, so memory set up on first use is
    // not charged to the loop.
    entity.SetAnimationFrame(0, 0, true);
    entity.UpdateAnimation(16.0f);
    float sink = 0.0f;
    const uint64_t allocationsBefore = bench::CountedAllocations();
    for (auto _ : state)
        for (int32_t time : times)
        {
            entity.SetAnimationFrame(0, time, true);
            entity.UpdateAnimation(16.0f);
            sink += entity.GetBoneMatrices()[kBones - 1]._41;
        }
    benchmark::DoNotOptimize(sink);
    state.counters["allocations"] = static_cast<double>(bench::CountedAllocations() - allocationsBefore);
    // The rate is inverted into seconds per evaluation: 1,000 iterations in 0.64 s are 64,000
    // evaluations, or 10 microseconds each.
    state.counters["per_entity"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTimes,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntityUpdateAnimation)->Unit(benchmark::kMicrosecond);

// The reference: the two keys of every bone decoded and blended directly.
void BM_EntityUpdateAnimationReference(benchmark::State& state)
{
    std::unique_ptr<C2AnimationSet> set(Set());
    const auto* block = reinterpret_cast<const uint16_t*>(set->m_pBoneMatrixBlock);
    const std::vector<int32_t> times = Times();
    std::vector<D3DXMATRIX> pose(kBones);
    float sink = 0.0f;
    const uint64_t allocationsBefore = bench::CountedAllocations();
    for (auto _ : state)
        for (int32_t time : times)
        {
            // For time 998, r is 998 and 0.998 * 30 = 29.94 gives frame 29, with 30 as the next. A
            // step is 33.33 ms, so t = (998 - 966.67) / 33.33 = 0.94. Since r stays below 1,000, f
            // goes no higher than 29 and the wrap to frame 0 is not reached.
            const uint32_t r = static_cast<uint32_t>(time) % kLength;
            const uint32_t spans = kFrames - 1;
            const auto f = static_cast<uint32_t>(static_cast<float>(r) / kLength * static_cast<float>(spans));
            const uint32_t next = f + 1 < kFrames ? f + 1 : 0;
            const float step = static_cast<float>(kLength) / static_cast<float>(spans);
            const float t = (static_cast<float>(r) - static_cast<float>(f) * step) / step;
            for (int32_t bone = 0; bone < kBones; ++bone)
            {
                D3DXMATRIX a, b;
                GetMatrixFromHalfArray(block, f * kBones + static_cast<uint32_t>(bone), &a);
                GetMatrixFromHalfArray(block, next * kBones + static_cast<uint32_t>(bone), &b);
                BlendTransforms(&pose[static_cast<size_t>(bone)], &a, &b, t, false);
            }
            sink += pose[kBones - 1]._41;
        }
    benchmark::DoNotOptimize(sink);
    state.counters["allocations"] = static_cast<double>(bench::CountedAllocations() - allocationsBefore);
    state.counters["per_entity"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTimes,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntityUpdateAnimationReference)->Unit(benchmark::kMicrosecond);
} // namespace ModelEntityBench
