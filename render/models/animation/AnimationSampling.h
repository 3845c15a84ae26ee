#pragma once
// The sampling rules both owners of baked animation data share: the animation
// set on the graphics thread and the helper on the game thread read the same
// block and box table through this view. Every function checks the clip
// against the entries, the bone against the bone count and the matrix against
// the block, so a bad request leaves the caller's result as it was.
#include "platform/D3DXMath.h"
#include "render/models/animation/S2AnimationEntry.h"

#include <cstdint>

struct SAnimationDataView
{
    const A2Array<S2AnimationEntry>* pEntries = nullptr;
    int32_t nBoneCount = 0;
    const uint8_t* pBlock = nullptr;
    int32_t nBlockSize = 0;
    bool bHalf = false;
    const uint8_t* pBoxes = nullptr;
    int32_t nBoxSize = 0;

    // The entry of a clip, null for one outside the entries.
    const S2AnimationEntry* Clip(int32_t clip) const
    {
        return pEntries && clip >= 0 && clip < pEntries->GetCount() ? &(*pEntries)[clip] : nullptr;
    }
    // Whether the view can sample this bone at all.
    bool CanSample(int32_t bone) const { return pBlock && bone >= 0 && bone < nBoneCount; }
    // Expands the matrix of the bone at frame f of the clip; false when it lies outside the block.
    bool Expand(const S2AnimationEntry& entry, uint32_t frame, int32_t bone, D3DXMATRIX* out) const;
    // The same at a row of the block.
    bool ExpandAtRow(uint64_t row, int32_t bone, D3DXMATRIX* out) const;
    // Whether the clip's frame rows lie inside the block.
    bool ClipFits(const S2AnimationEntry& entry) const;
    // The clip's run of boxes, each frame one row, when it lies inside the table.
    bool BoxesFit(const S2AnimationEntry& entry) const;
};

// r = time mod length and trunc(r / length x n) in single precision, kept below n.
// A length of 0 counts as 1.
uint32_t AnimationFramePosition(uint32_t time, uint32_t length, uint32_t n, uint32_t* remainder = nullptr);

// Nearest frame, clamped to frameCount - 2, with the blend clip blended in above 0.001.
bool SampleNearestFrameBlended(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                               int32_t blendClip, uint32_t blendTime, float blendWeight, D3DXMATRIX* result);
// Nearest frame without the clamp.
bool SampleNearestFrame(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                        D3DXMATRIX* result);
// Interpolated between the frames around the time.
bool SampleInterpolatedFrame(const SAnimationDataView& view, int32_t bone, int32_t clip, uint32_t time,
                             D3DXMATRIX* result);
