#pragma once
// The animation set a mesh group shares: its entries with their timing, event
// and effect tables, the bone count and the box. The least form the render
// core needs; the animation system completes it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

// One animation entry of an animation set: its id, its timing values, and its
// event and effect tables.
struct S2AnimationEntry
{
    int32_t nId = 0;
    int32_t nLength = 0; // ms
    A2Array<uint32_t> aEventTimes;
    A2Array<C2String> aEffectNames;
};

class C2AnimationSet
{
public:
    A2Array<S2AnimationEntry> m_entries;
    int32_t m_nBoneCount = 0;
    D3DXVECTOR3 m_vBoxCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxSize{0.0f, 0.0f, 0.0f};

    int32_t GetCount() const { return m_entries.GetCount(); }
    // The box of an (animation, frame) pair: the set's box until per-frame boxes are read from files.
    void GetBox(int32_t animation, int32_t frame, D3DXVECTOR3& center, D3DXVECTOR3& size) const;
};
