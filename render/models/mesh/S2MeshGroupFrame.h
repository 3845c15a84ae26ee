#pragma once
// One node of a mesh group's frame tree: a transform relative to its parent, a
// name, the bone it stands for (-1: none), an id, a free text and its children
// by value. A tree is one value: copies are deep, and it stores and loads as a
// whole (depth first, a frame before its children).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

struct S2MeshGroupFrame
{
    // Archive versions from which a frame carries its text and id.
    static constexpr uint32_t kVersionFrameTextAndId = 593;
    // Trees come from files: deeper ones are refused rather than recursed into without end.
    static constexpr int32_t kMaxDepth = 256;

    S2MeshGroupFrame();

    // Stores, or loads the frame and its subtree. Loading drops the old children;
    // below 593 the old text and id stay. A load that fails (truncated, too deep)
    // answers false and leaves the frame as it was.
    bool Serialize(C2Archive& archive);
    // Adds one for the frame and each frame of its subtree to count.
    static void CountFrames(const S2MeshGroupFrame& frame, int32_t& count);

    D3DXMATRIX m_matLocal;
    C2String m_sName;
    int32_t m_nBone = -1;
    int32_t m_nID = 0;
    C2String m_sText;
    A2Array<S2MeshGroupFrame> m_aChildren;

private:
    void Store(C2Archive& archive) const;
    bool Load(C2Archive& archive, int32_t depth);
};
