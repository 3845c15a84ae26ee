#pragma once
// A small skinned rig for the animation tests: 3 bones, 2 clips of 4 frames
// (clip 0 "Idle" of 1000 ms, clip 1 "Walk" of 2000 ms). The key of (clip,
// frame, bone) is a translation to (clip, frame, bone), so a sampled matrix
// names the key it came from; the box of (clip, frame) has centre (clip,
// frame, 0.5) and size (1, 2, 3). A frame tree names bone 0 "Model::pelvis",
// bone 1 "Model::head" and bone 2 "Model::Bip01 Sword".
#include "foundation/TransformMath.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/S2MeshGroupFrame.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace AnimationRig
{
inline constexpr int32_t kBones = 3;
inline constexpr uint32_t kFrames = 4;
inline constexpr int32_t kClips = 2;
inline constexpr uint32_t kMatrices = kClips * kFrames * kBones;

inline D3DXMATRIX Key(float clip, float frame, float bone)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, clip, frame, bone);
    return m;
}

inline std::unique_ptr<C2AnimationSet> Build(bool half, bool boxes = true)
{
    auto set = std::make_unique<C2AnimationSet>();
    set->m_nBoneCount = kBones;
    for (int32_t c = 0; c < kClips; ++c)
    {
        S2AnimationEntry entry;
        entry.sName = c == 0 ? u"Idle" : u"Walk";
        entry.nFrameCount = kFrames;
        entry.nLength = c == 0 ? 1000 : 2000;
        entry.nFirstRow = static_cast<uint32_t>(c) * kFrames * kBones * 3;
        entry.nBoxBase = c * static_cast<int32_t>(kFrames);
        entry.nAnimationType = 10 + c;
        entry.UpdateNameHash();
        set->m_entries.Add(entry);
    }
    const uint32_t each = half ? C2AnimationSet::kHalfMatrixBytes : C2AnimationSet::kFloatMatrixBytes;
    set->m_nBlockSize = static_cast<int32_t>(kMatrices * each);
    set->m_pBoneMatrixBlock = new uint8_t[kMatrices * each]();
    set->m_bHalfFloats = half ? 1 : 0;
    for (int32_t c = 0; c < kClips; ++c)
        for (uint32_t f = 0; f < kFrames; ++f)
            for (int32_t b = 0; b < kBones; ++b)
            {
                const D3DXMATRIX m = Key(static_cast<float>(c), static_cast<float>(f), static_cast<float>(b));
                const uint32_t index = static_cast<uint32_t>(c) * kFrames * kBones + f * kBones + static_cast<uint32_t>(b);
                if (half)
                    SetMatrixInHalfArray(reinterpret_cast<uint16_t*>(set->m_pBoneMatrixBlock), index, &m);
                else
                    SetMatrixInArray(reinterpret_cast<float*>(set->m_pBoneMatrixBlock), index, &m);
            }
    if (boxes)
    {
        const uint32_t rows = kClips * kFrames;
        set->m_nFrameBoxSize = static_cast<int32_t>(rows * C2AnimationSet::kFrameBoxBytes);
        auto* table = new float[rows * 6];
        for (uint32_t r = 0; r < rows; ++r)
        {
            const float row[6] = {static_cast<float>(r / kFrames), static_cast<float>(r % kFrames), 0.5f,
                                  1.0f, 2.0f, 3.0f};
            for (int i = 0; i < 6; ++i)
                table[r * 6 + static_cast<uint32_t>(i)] = row[i];
        }
        set->m_pFrameBoxes = new uint8_t[rows * C2AnimationSet::kFrameBoxBytes];
        std::memcpy(set->m_pFrameBoxes, table, rows * C2AnimationSet::kFrameBoxBytes);
        delete[] table;
    }
    return set;
}

inline S2MeshGroupFrame Frames()
{
    S2MeshGroupFrame root;
    root.m_sName = u"Model::pelvis";
    root.m_nBone = 0;
    S2MeshGroupFrame head;
    head.m_sName = u"Model::head";
    head.m_nBone = 1;
    S2MeshGroupFrame sword;
    sword.m_sName = u"Model::Bip01 Sword";
    sword.m_nBone = 2;
    head.m_aChildren.Add(sword);
    root.m_aChildren.Add(head);
    return root;
}
} // namespace AnimationRig
