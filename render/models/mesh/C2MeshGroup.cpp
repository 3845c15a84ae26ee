/*
 * Keeps a model's meshes, frame tree, animation set and bone segments, moves them to and from an
 * archive, and passes fading and drawing on to the meshes. Serialize picks Store or Load by the
 * archive's direction; the two walk the same sections in the same order, with later sections
 * present only from certain archive versions, so a change to one needs its twin in the other. Load
 * may stop halfway, and Serialize then calls Clear. Frame queries are depth-first walks over
 * m_RootFrame, while segment queries go through a lookup table whose entries Load has checked.
 */
#include "render/models/mesh/C2MeshGroup.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/MeshRecordError.h"

#include <algorithm>
#include <cmath>

namespace
{
// The least bytes one record can take, to refuse counts the archive cannot hold
// before anything is allocated: a mesh record starts with several int32 fields,
// a legacy record has three int32 and a string length.
constexpr uint64_t kLeastMeshBytes = 4;
constexpr uint64_t kLeastLegacyRecordBytes = 16;

// A part that failed named its own fault; only a silent failure is named here.
bool FailPart(C2Archive& archive, const char* part)
{
    // Both tests are needed: the error text is fetched without naming an archive, and an overrun
    // flag alone carries no reason. Only the two together count as a fault already named.
    if (archive.HasOverrun() && !GetMeshRecordError().empty())
        return false;
    return FailMeshRecord(archive, "mesh group", part);
}

// Tests the children of a frame and never the frame it starts from. With root > A (bone 1) > B
// (bone 2), a search for 2 finds no match in A itself, descends into A, meets B and answers A.
S2MeshGroupFrame* ParentOfBone(S2MeshGroupFrame& frame, int32_t bone)
{
    for (S2MeshGroupFrame& child : frame.m_aChildren)
    {
        if (child.m_nBone == bone)
            return &frame;
        if (S2MeshGroupFrame* found = ParentOfBone(child, bone))
            return found;
    }
    return nullptr;
}

// Carries the product of all matrices above down the recursion. Both arrays are optional and grow
// in step, so if they start equally long, entry i of one belongs to entry i of the other.
void CollectFrames(S2MeshGroupFrame& frame, const D3DXMATRIX& parent, int32_t& count,
                   A2Array<S2MeshGroupFrame*>* frames, A2Array<D3DXMATRIX>* matrices)
{
    D3DXMATRIX absolute;
    // D3DX transforms row vectors, so the local matrix stands on the left and acts before the
    // parent's; swapping them would misplace every rotated child.
    D3DXMatrixMultiply(&absolute, &frame.m_matLocal, &parent);
    // A frame with a negative bone is not reported, yet its matrix still reaches its children,
    // because the recursion below runs for every frame.
    if (frame.m_nBone >= 0)
    {
        // Counted even when both arrays are null, so a caller can ask for the number alone.
        ++count;
        if (frames)
            frames->Add(&frame);
        if (matrices)
            matrices->Add(absolute);
    }
    for (S2MeshGroupFrame& child : frame.m_aChildren)
        CollectFrames(child, absolute, count, frames, matrices);
}
} // namespace

C2MeshGroup::C2MeshGroup(C2Model* owner) : m_pOwner(owner) {}

C2MeshGroup::~C2MeshGroup()
{
    Clear();
}

// Pointers and counts are reset along with the memory, because Clear runs again on the same
// object: at the start of Load, after a failed Load and in the destructor.
void C2MeshGroup::Clear()
{
    m_meshes.DeleteAll();
    if (m_pAnimationSet)
        m_pAnimationSet->Release();
    m_pAnimationSet = nullptr;
    delete[] m_pBoneSegments;
    m_pBoneSegments = nullptr;
    delete[] m_pBoneSegmentLookup;
    m_pBoneSegmentLookup = nullptr;
    m_nBoneSegmentCount = 0;
    m_nBoneSegmentLookupCount = 0;
}

C2Mesh* C2MeshGroup::GetMesh(int32_t index) const
{
    return index >= 0 && index < m_meshes.GetCount() ? m_meshes[index] : nullptr;
}

void C2MeshGroup::SetAnimationSet(C2AnimationSet* set)
{
    // The new reference is taken before the old one is dropped. If the same set is passed again
    // and the group holds its last reference, the other order would destroy it before AddRef.
    if (set)
        set->AddRef();
    if (m_pAnimationSet)
        m_pAnimationSet->Release();
    m_pAnimationSet = set;
}

S2MeshGroupFrame* C2MeshGroup::GetRootFrame()
{
    return &m_RootFrame;
}

int32_t C2MeshGroup::FindMesh(C2Mesh* mesh) const
{
    return m_meshes.Find(mesh);
}

void C2MeshGroup::RemoveMeshAt(int32_t index)
{
    if (index >= 0 && index < m_meshes.GetCount())
        m_meshes.RemoveAt(index);
}

// Leans on the range check in RemoveMeshAt: an index outside the list, as for a mesh that is not
// there, removes nothing.
void C2MeshGroup::RemoveMesh(C2Mesh* mesh)
{
    RemoveMeshAt(FindMesh(mesh));
}

int32_t C2MeshGroup::GetBoneSegmentCount() const
{
    return m_nBoneSegmentCount;
}

// Unlike GetMesh this checks no range; the caller must keep the index from 0 to
// GetBoneSegmentCount() - 1.
S2MeshBoneSegment* C2MeshGroup::GetBoneSegment(int32_t index) const
{
    return &m_pBoneSegments[index];
}

// Maps a position from 0 to 1 to a lookup entry and that entry to a segment, so segments can cover
// unequal shares of the range. Answers null while either table is absent.
S2MeshBoneSegment* C2MeshGroup::GetBoneSegmentAt(float x) const
{
    if (m_nBoneSegmentLookupCount <= 0 || !m_pBoneSegmentLookup || !m_pBoneSegments)
        return nullptr;
    // The negated form matters: NaN fails every comparison, so x <= 0.0f would let it through to
    // the integer cast below, where its result is undefined.
    if (!(x > 0.0f))
        x = 0.0f; // NaN included
    else if (x >= 1.0f)
        x = 1.0f;
    // With 5 entries, x = 0.5 gives 4 * 0.5 = 2, entry 2. The cast cuts the fraction off, so x =
    // 0.9 gives 3.6 and entry 3, and the last entry is met at x = 1.
    const float scaled = static_cast<float>(m_nBoneSegmentLookupCount - 1) * x;
    // The clamp matters for counts a float cannot hold exactly: with 16777220 entries, count - 1
    // rounds up to 16777220, one past the last index.
    const int32_t i = std::clamp(static_cast<int32_t>(scaled), 0, m_nBoneSegmentLookupCount - 1);
    // Loading refuses entries at or past the segment count.
    return &m_pBoneSegments[m_pBoneSegmentLookup[i]];
}

S2MeshGroupFrame* C2MeshGroup::FindFrameByBoneIndex(int32_t bone)
{
    return FindFrameByBoneIndex(&m_RootFrame, bone);
}

// A negative bone is not refused: -1 answers the first frame whose m_nBone is -1.
S2MeshGroupFrame* C2MeshGroup::FindFrameByBoneIndex(S2MeshGroupFrame* from, int32_t bone)
{
    if (!from)
        return nullptr;
    if (from->m_nBone == bone)
        return from;
    for (S2MeshGroupFrame& child : from->m_aChildren)
        if (S2MeshGroupFrame* found = FindFrameByBoneIndex(&child, bone))
            return found;
    return nullptr;
}

// Null means either that no frame carries the bone or that only the root does.
S2MeshGroupFrame* C2MeshGroup::FindParentOfBoneFrame(int32_t bone)
{
    return ParentOfBone(m_RootFrame, bone);
}

S2MeshGroupFrame* C2MeshGroup::FindFrameByNameHash(S2MeshGroupFrame* from, uint32_t hash)
{
    if (!from)
        return nullptr;
    // A name without a buffer is hashed as empty text instead of passing a null pointer on. Only
    // hashes are compared, so two names with equal hashes are not told apart.
    if (HashName(from->m_sName.GetBuffer() ? from->m_sName.GetBuffer() : u"") == hash)
        return from;
    for (S2MeshGroupFrame& child : from->m_aChildren)
        if (S2MeshGroupFrame* found = FindFrameByNameHash(&child, hash))
            return found;
    return nullptr;
}

// Starts from the identity, so the root's own local matrix is part of every result. The arrays are
// not emptied first; the answer counts only the frames of this call.
int32_t C2MeshGroup::CollectBoneFrames(A2Array<S2MeshGroupFrame*>* frames, A2Array<D3DXMATRIX>* matrices)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    int32_t count = 0;
    CollectFrames(m_RootFrame, identity, count, frames, matrices);
    return count;
}

void C2MeshGroup::SetRootFrame(const S2MeshGroupFrame& frame)
{
    // GetRootFrame hands out this very object, so a caller may pass it back; the test avoids
    // assigning the tree to itself.
    if (&frame != &m_RootFrame)
        m_RootFrame = frame;
}

// Frees only the CPU copies of vertices and indices and leaves the device buffers alone. A second
// call finds null pointers and changes nothing.
void C2MeshGroup::ReleaseGeometryCopies()
{
    for (C2Mesh* mesh : m_meshes)
    {
        // The mesh is tested inside the loop condition, before GetLODCount, so a null entry ends
        // the loop at once.
        for (int32_t i = 0; mesh && i < mesh->GetLODCount(); ++i)
        {
            C2MeshLOD* lod = mesh->GetLOD(i);
            if (!lod)
                continue;
            delete[] lod->m_pVertexData;
            lod->m_pVertexData = nullptr;
            delete[] lod->m_pIndexData;
            lod->m_pIndexData = nullptr;
            // The stride describes the bytes just freed and must be 0 while there are none.
            lod->m_nVertexDataStride = 0;
        }
    }
}

void C2MeshGroup::UpdateFading(const D3DXMATRIX* instanceMatrices, int32_t instanceCount)
{
    for (C2Mesh* mesh : m_meshes)
        mesh->UpdateFading(instanceMatrices, instanceCount);
}

void C2MeshGroup::DrawEntities(const A2Array<C2ModelEntity*>& entities, int32_t attachKey)
{
    for (int32_t i = 0; i < m_meshes.GetCount(); ++i)
        m_meshes[i]->DrawEntities(entities, i, attachKey);
}

void C2MeshGroup::DrawInstances(int32_t lodLevel, int32_t instanceGroup, C2ModelLODBuffer* buffer, int32_t value,
                                int32_t first, int32_t count)
{
    // Without an animation set the caller's value is replaced by -1 for every mesh.
    const int32_t passed = m_pAnimationSet ? value : -1;
    for (int32_t i = 0; i < m_meshes.GetCount(); ++i)
        m_meshes[i]->DrawInstances(i, lodLevel, instanceGroup, buffer, passed, first, count, -1);
}

void C2MeshGroup::DrawOcclusionMeshes(C2ModelLODBuffer* buffer, int32_t first, bool flag)
{
    for (C2Mesh* mesh : m_meshes)
        mesh->m_OcclusionMesh.DrawWireframe(buffer, -1, first, flag);
}

void C2MeshGroup::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return;
    }
    // The one place that cleans up after a failed load, so the many early returns in Load can
    // leave their partial state in the members.
    if (!Load(archive))
        Clear();
}

void C2MeshGroup::Store(C2Archive& archive)
{
    using namespace MeshGroupVersion;
    const uint32_t v = archive.GetVersion();
    m_SubsetMaterials.Serialize(archive);
    archive.WriteInt32(m_meshes.GetCount());
    for (C2Mesh* mesh : m_meshes)
        mesh->Serialize(archive);
    archive.WriteBool(m_pAnimationSet != nullptr);
    if (m_pAnimationSet)
        m_pAnimationSet->Serialize(archive);
    // Load drops the contents of these records, so an empty list is written; the count itself must
    // stay, or a reader of such a version would take the frame tree for it.
    if (v < kLegacyRecordsGone)
        archive.WriteInt32(0);
    if (v >= kFrameTree)
        m_RootFrame.Serialize(archive);
    if (v >= kAnimationTypes)
    {
        archive.WriteInt32(m_aAnimationTypes.GetCount());
        for (E2AnimationType type : m_aAnimationTypes)
            archive.WriteInt32(static_cast<int32_t>(type));
    }
    if (v >= kInstanceSet)
        archive.WriteInt8(m_nInstanceSet);
    if (v >= kBoneSegments)
    {
        archive.WriteInt32(m_nBoneSegmentCount);
        if (m_nBoneSegmentCount > 0)
            archive.Write(m_pBoneSegments, static_cast<uint32_t>(m_nBoneSegmentCount) * sizeof(S2MeshBoneSegment));
    }
    if (v >= kBoneSegmentLookup)
    {
        archive.WriteInt32(m_nBoneSegmentLookupCount);
        if (m_nBoneSegmentLookupCount > 0)
            archive.Write(m_pBoneSegmentLookup, static_cast<uint32_t>(m_nBoneSegmentLookupCount) * 2u);
    }
}

bool C2MeshGroup::Load(C2Archive& archive)
{
    using namespace MeshGroupVersion;
    const uint32_t v = archive.GetVersion();
    Clear();
    if (!m_SubsetMaterials.Serialize(archive))
        return FailPart(archive, "material map");

    int32_t meshCount = 0;
    archive.ReadInt32(meshCount);
    // This bound is loose: 1000 meshes pass if 4000 bytes remain. A count that is still too high
    // ends in the loop, when a mesh fails to read.
    if (archive.HasOverrun() || !archive.CanRead(meshCount, kLeastMeshBytes))
        return FailMeshRecord(archive, "mesh group", "mesh count");
    for (int32_t i = 0; i < meshCount; ++i)
    {
        auto* mesh = new C2Mesh(this);
        if (!mesh->Serialize(archive))
        {
            // The mesh is not in m_meshes yet, so Clear could not reach it and it must be deleted
            // here.
            delete mesh;
            return FailPart(archive, "mesh");
        }
        m_meshes.Add(mesh);
        // The count is capped before the cast: 2147483648 would turn into a negative number and
        // lose against the maximum. Clear keeps the old maximum, so loading again can raise it but
        // not lower it.
        m_nMaxBoneCount = std::max(m_nMaxBoneCount, static_cast<int32_t>(std::min<uint32_t>(mesh->m_nBoneCount, INT32_MAX)));
    }

    bool hasSet = false;
    archive.ReadBool(hasSet);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh group", "animation set flag");
    if (hasSet)
    {
        auto* set = new C2AnimationSet();
        // Stored before it is read, so that Clear releases it if reading fails. There is no
        // AddRef, as the group takes the new object over as its one reference.
        m_pAnimationSet = set;
        if (!set->Serialize(archive) || archive.HasOverrun())
            return FailPart(archive, "animation set");
    }

    if (v < kLegacyRecordsGone)
    {
        int32_t legacyCount = 0;
        archive.ReadInt32(legacyCount);
        if (archive.HasOverrun() || !archive.CanRead(legacyCount, kLeastLegacyRecordBytes))
            return FailMeshRecord(archive, "mesh group", "legacy record count");
        // The values are read and dropped only to move the archive to the frame tree behind them.
        for (int32_t i = 0; i < legacyCount; ++i)
        {
            int32_t value = 0, pairCount = 0;
            C2String name;
            archive.ReadInt32(value);
            archive.SerializeString(name);
            archive.ReadInt32(pairCount);
            // A pair is two int32, hence 8 bytes.
            if (archive.HasOverrun() || !archive.CanRead(pairCount, 8))
                return FailMeshRecord(archive, "mesh group", "legacy record");
            for (int32_t p = 0; p < pairCount; ++p)
            {
                int32_t key = 0;
                archive.ReadInt32(key);
                archive.ReadInt32(value);
            }
        }
    }

    if (v >= kFrameTree && !m_RootFrame.Serialize(archive))
        return FailPart(archive, "frame tree");
    // Waits for the frame tree, because the set is handed this group and would otherwise meet
    // frames from before the load.
    if (m_pAnimationSet)
        m_pAnimationSet->ComputeBoneNameHashes(*this);

    if (v >= kAnimationTypes)
    {
        int32_t typeCount = 0;
        archive.ReadInt32(typeCount);
        if (archive.HasOverrun() || !archive.CanRead(typeCount, 4))
            return FailMeshRecord(archive, "mesh group", "animation type count");
        // Clear leaves the animation types in place, so without this a second load would append to
        // the old ones.
        m_aAnimationTypes.Clear();
        for (int32_t i = 0; i < typeCount; ++i)
        {
            int32_t type = 0;
            archive.ReadInt32(type);
            m_aAnimationTypes.Add(static_cast<E2AnimationType>(type));
        }
    }
    if (v >= kInstanceSet)
        archive.ReadInt8(m_nInstanceSet);

    if (v >= kBoneSegments)
    {
        int32_t segmentCount = 0;
        archive.ReadInt32(segmentCount);
        if (archive.HasOverrun() || !archive.CanRead(segmentCount, sizeof(S2MeshBoneSegment)))
            return FailMeshRecord(archive, "mesh group", "bone segment count");
        if (segmentCount > 0)
        {
            m_pBoneSegments = new S2MeshBoneSegment[static_cast<size_t>(segmentCount)];
            m_nBoneSegmentCount = segmentCount;
            archive.Read(m_pBoneSegments, static_cast<uint32_t>(segmentCount) * sizeof(S2MeshBoneSegment));
        }
    }
    if (v >= kBoneSegmentLookup)
    {
        int32_t lookupCount = 0;
        archive.ReadInt32(lookupCount);
        if (archive.HasOverrun() || !archive.CanRead(lookupCount, 2))
            return FailMeshRecord(archive, "mesh group", "bone segment lookup count");
        if (lookupCount > 0)
        {
            m_pBoneSegmentLookup = new uint16_t[static_cast<size_t>(lookupCount)];
            m_nBoneSegmentLookupCount = lookupCount;
            archive.Read(m_pBoneSegmentLookup, static_cast<uint32_t>(lookupCount) * 2u);
            // GetBoneSegmentAt indexes the segments with these entries unchecked, so each is
            // tested here. With 3 segments 0 to 2 pass; with none, any entry fails the load.
            for (int32_t i = 0; i < lookupCount; ++i)
                if (m_pBoneSegmentLookup[i] >= m_nBoneSegmentCount)
                    return FailMeshRecord(archive, "mesh group", "bone segment lookup entry");
        }
    }
    // Catches a cut in the reads that have no test of their own, such as the instance set.
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh group", "cut record");
    return true;
}
