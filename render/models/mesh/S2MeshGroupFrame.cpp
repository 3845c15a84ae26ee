/*
 * Writes and reads a frame tree by recursion, each frame's own fields first, then its child count,
 * then the children. Serialize picks the direction; a load builds a separate tree and moves it
 * into place only when all of it has been read.
 */
#include "render/models/mesh/S2MeshGroupFrame.h"

#include "foundation/C2Archive.h"
#include "render/models/mesh/MeshRecordError.h"

#include <utility>

namespace
{
// The fewest bytes a child frame can take: a narrow empty name, the matrix, the bone and the child count.
constexpr uint64_t kFrameMinimumBytes = 5 + 64 + 4 + 4;
} // namespace

S2MeshGroupFrame::S2MeshGroupFrame() : m_sName(u"Root")
{
    D3DXMatrixIdentity(&m_matLocal);
}

bool S2MeshGroupFrame::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    S2MeshGroupFrame loaded;
    // Archives below 593 do not carry the id and text, so the old values are put in before
    // loading. Only the top frame gets this; children begin with their defaults.
    loaded.m_nID = m_nID;
    loaded.m_sText = m_sText;
    if (!loaded.Load(archive, 1))
        return false;
    *this = std::move(loaded);
    return true;
}

void S2MeshGroupFrame::Store(C2Archive& archive) const
{
    archive.WriteString(m_sName);
    archive.WriteMatrix(m_matLocal);
    archive.WriteInt32(m_nBone);
    if (archive.GetVersion() >= kVersionFrameTextAndId)
    {
        archive.WriteString(m_sText);
        archive.WriteInt32(m_nID);
    }
    archive.WriteInt32(m_aChildren.GetCount());
    for (const S2MeshGroupFrame& child : m_aChildren)
        child.Store(archive);
}

bool S2MeshGroupFrame::Load(C2Archive& archive, int32_t depth)
{
    // The top frame has depth 1, so level 256 still loads and level 257 fails.
    if (depth > kMaxDepth)
        return FailMeshRecord(archive, "frame", "the frame tree is deeper than 256 levels");
    m_aChildren.Clear();
    archive.SerializeString(m_sName);
    archive.ReadMatrix(m_matLocal);
    archive.ReadInt32(m_nBone);
    if (archive.GetVersion() >= kVersionFrameTextAndId)
    {
        archive.SerializeString(m_sText);
        archive.ReadInt32(m_nID);
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "frame", "truncated");
    // A frame takes at least 77 bytes, so 1000 children need 77000 left in the archive. This
    // bounds the loop before anything is allocated; a count of zero or less gives a leaf.
    if (count > 0 && !archive.CanRead(count, kFrameMinimumBytes))
        return FailMeshRecord(archive, "frame", "child count exceeds the bytes that remain");
    for (int32_t i = 0; i < count; ++i)
    {
        S2MeshGroupFrame child;
        // The child has already recorded its failure, so its more exact text is kept.
        if (!child.Load(archive, depth + 1))
            return false;
        m_aChildren.Add(std::move(child));
    }
    return true;
}

// Adds to the caller's count without resetting it, so it must start at a known value.
void S2MeshGroupFrame::CountFrames(const S2MeshGroupFrame& frame, int32_t& count)
{
    ++count;
    for (const S2MeshGroupFrame& child : frame.m_aChildren)
        CountFrames(child, count);
}
