// An animation set as a model file holds it, read at the version the first
// four bytes name. What loads stores at the current version, loads again
// taking every byte, and stores to the same bytes; its samplers answer for
// every clip without reading outside the block or the box table. A graphics
// device is present, so an old set's picture is decoded.
#include "foundation/C2Archive.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/animation/C2AnimationSet.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzRenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Loads what a store gave at the current version: it must load and take every byte.
void AnimationSetReload(const std::vector<uint8_t>& bytes, C2AnimationSet& into)
{
    C2Archive archive;
    OpenForLoad(archive, bytes.data(), bytes.size(), C2Archive::CurrentVersion);
    if (!into.Serialize(archive) || archive.GetRemaining() != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    CFuzzDeviceScope device;
    uint32_t version = 0;
    std::memcpy(&version, data, 4);
    C2Archive archive;
    OpenForLoad(archive, data + 4, size - 4, version);
    C2AnimationSet set;
    if (!set.Serialize(archive))
    {
        if (set.GetAnimationCount() != 0 || set.GetBoneMatrixBlock() != nullptr)
            std::abort();
        return 0;
    }
    std::unique_ptr<C2AnimHelper> helper(C2AnimHelper::Load(&set, S2MeshGroupFrame(), set.GetBoneCount()));
    for (int32_t clip = -1; clip <= set.GetAnimationCount(); ++clip)
        for (uint32_t time : {0u, 999u, 0xFFFFFFFFu})
        {
            set.SampleBone(0, clip, time, clip, time, 0.5f);
            set.SampleBoneInterpolated(set.GetBoneCount() - 1, clip, time);
            set.GetFrameBox(clip, time);
            const uint8_t* row = nullptr;
            const uint8_t* next = nullptr;
            float fraction = 0.0f;
            set.GetFrameRows(clip, time, &row, &next, &fraction, false, nullptr);
            helper->SampleSkeletalAnimation(0, clip, time, 0, time, 0.5f);
            helper->SampleAnimationFrame(0, clip, time);
            float box[6];
            helper->GetFrameBox(clip, time, box);
        }

    C2Archive first;
    set.Serialize(first);
    std::vector<uint8_t> bytes = ArchiveBytes(first);
    C2AnimationSet copy;
    AnimationSetReload(bytes, copy);
    // The oldest sets take a block of floats from their picture; the current
    // form keeps every block as halves, so the floats round once, on this first
    // reload, and the copy is the set whose stores must agree.
    if (!set.IsHalfFloat() && set.GetBoneMatrixBlock() != nullptr)
    {
        C2Archive rounded;
        copy.Serialize(rounded);
        bytes = ArchiveBytes(rounded);
        AnimationSetReload(bytes, copy);
    }
    C2Archive second;
    copy.Serialize(second);
    if (ArchiveBytes(second) != bytes)
        std::abort();
    return 0;
}
