/*
 * Turns a clip, a bone and a time into a matrix read from the packed block. Each sampler looks up
 * the entry, asks AnimationFramePosition for a frame, and has Expand convert frame and bone into a
 * row and then a matrix index that ExpandAtRow checks against the block. The samplers write the
 * result only once a matrix was read, and differ in how they pick the frame and whether they mix
 * in a second one.
 */
#include "render/models/animation/AnimationSampling.h"

#include "foundation/TransformMath.h"
#include "render/models/animation/C2AnimationSet.h"

bool SAnimationDataView::ExpandAtRow(uint64_t row, int32_t bone, D3DXMATRIX* out) const
{
    // Three rows make one matrix. With 50 bones, frame 4 of a clip whose first row is 300 begins
    // at row 900, so bone 7 is matrix 300 + 7 = 307.
    const uint64_t index = row / 3 + static_cast<uint64_t>(bone);
    const uint64_t each = bHalf ? C2AnimationSet::kHalfMatrixBytes : C2AnimationSet::kFloatMatrixBytes;
    if (!pBlock || nBlockSize <= 0 || (index + 1) * each > static_cast<uint64_t>(nBlockSize))
        return false;
    if (bHalf)
        GetMatrixFromHalfArray(reinterpret_cast<const uint16_t*>(pBlock), static_cast<uint32_t>(index), out);
    else
        GetMatrixFromArray(reinterpret_cast<const float*>(pBlock), static_cast<uint32_t>(index), out);
    return true;
}

bool SAnimationDataView::Expand(const S2AnimationEntry& entry, uint32_t frame, int32_t bone, D3DXMATRIX* out) const
{
    // Widened before multiplying, as bones times frames from a file can pass 32 bits and wrap back
    // into the block.
    const uint64_t row = uint64_t{static_cast<uint32_t>(nBoneCount)} * frame * 3 + entry.nFirstRow;
    return ExpandAtRow(row, bone, out);
}

bool SAnimationDataView::ClipFits(const S2AnimationEntry& entry) const
{
    const uint64_t rowBytes = bHalf ? C2AnimationSet::kHalfRowBytes : C2AnimationSet::kFloatRowBytes;
    const uint64_t rows = uint64_t{entry.nFirstRow} + uint64_t{static_cast<uint32_t>(nBoneCount)} * entry.nFrameCount * 3;
    return rows * rowBytes <= static_cast<uint64_t>(nBlockSize < 0 ? 0 : nBlockSize);
}

bool SAnimationDataView::BoxesFit(const S2AnimationEntry& entry) const
{
    if (!pBoxes || entry.nBoxBase < 0)
        return false;
    // A clip without frames still needs one box, because GetFrameBox then reads the row at the
    // base.
    const uint64_t rows = uint64_t{static_cast<uint32_t>(entry.nBoxBase)} + (entry.nFrameCount ? entry.nFrameCount : 1);
    return rows * C2AnimationSet::kFrameBoxBytes <= static_cast<uint64_t>(nBoxSize < 0 ? 0 : nBoxSize);
}

uint32_t AnimationFramePosition(uint32_t time, uint32_t length, uint32_t n, uint32_t* remainder)
{
    const uint32_t len = length ? length : 1;
    const uint32_t r = time % len;
    if (remainder)
        *remainder = r;
    if (n == 0)
        return 0;
    // Time 2500 in a clip of length 1000 with n = 10 gives r = 500 and position 5.
    const float position = static_cast<float>(r) / static_cast<float>(len) * static_cast<float>(n);
    // r / len is below 1, but single precision can round a long clip's last millisecond up to n.
    const uint32_t f = static_cast<uint32_t>(position);
    return f < n ? f : n - 1;
}

bool SampleNearestFrameBlended(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                               int32_t blendClip, uint32_t blendTime, float blendWeight, D3DXMATRIX* result)
{
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.CanSample(bone) || entry->nFrameCount == 0)
        return false;
    uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount);
    // The last frame is never sampled here (it repeats the first of a loop); a one-frame clip samples that frame.
    const uint32_t last = entry->nFrameCount >= 2 ? entry->nFrameCount - 2 : 0;
    if (f > last)
        f = last;
    D3DXMATRIX a;
    if (!view.Expand(*entry, f, bone, &a))
        return false;
    // A missing or unreadable blend clip is no failure: the first clip's matrix is returned
    // unblended.
    const S2AnimationEntry* blend = blendWeight > 0.001f ? view.Clip(blendClip) : nullptr;
    D3DXMATRIX b;
    if (blend && blend->nFrameCount > 0)
    {
        // One less than the frame count keeps the blend clip off its last frame too; a one-frame
        // clip passes n = 0 and gets frame 0.
        const uint32_t f2 = AnimationFramePosition(blendTime, blend->nLength, blend->nFrameCount - 1);
        if (view.Expand(*blend, f2, bone, &b))
        {
            BlendTransforms(result, &a, &b, blendWeight, false);
            return true;
        }
    }
    *result = a;
    return true;
}

bool SampleNearestFrame(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                        D3DXMATRIX* result)
{
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.CanSample(bone) || entry->nFrameCount == 0)
        return false;
    const uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount);
    return view.Expand(*entry, f, bone, result);
}

bool SampleInterpolatedFrame(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                             D3DXMATRIX* result)
{
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.CanSample(bone) || entry->nFrameCount == 0)
        return false;
    // With one frame there would be zero spans, and the step below would be a division by zero.
    if (entry->nFrameCount == 1)
        return view.Expand(*entry, 0, bone, result);
    const uint32_t spans = entry->nFrameCount - 1;
    uint32_t r = 0;
    const uint32_t f = AnimationFramePosition(time, entry->nLength, spans, &r);
    const uint32_t next = f + 1 < entry->nFrameCount ? f + 1 : 0;
    D3DXMATRIX a;
    if (!view.Expand(*entry, f, bone, &a))
        return false;
    D3DXMATRIX b;
    if (next == f || !view.Expand(*entry, next, bone, &b))
    {
        *result = a;
        return true;
    }
    const float length = static_cast<float>(entry->nLength ? entry->nLength : 1);
    const float step = length / static_cast<float>(spans);
    // Eleven frames over 1000 ms make 10 spans of 100 ms: at 250 ms f is 2 and t is (250 - 200) /
    // 100 = 0.5.
    const float t = (static_cast<float>(r) - static_cast<float>(f) * step) / step;
    BlendTransforms(result, &a, &b, t, false);
    return true;
}
