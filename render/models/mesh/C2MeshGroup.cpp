#include "render/models/mesh/C2MeshGroup.h"

#include "foundation/GameUnbuilt.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"

C2MeshGroup::C2MeshGroup(C2Model* owner) : m_pOwner(owner) {}

C2MeshGroup::~C2MeshGroup()
{
    Clear();
}

void C2MeshGroup::Clear()
{
    m_meshes.DeleteAll();
    delete m_pAnimationSet;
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

void C2MeshGroup::Serialize(C2Archive&)
{
    GameUnbuilt("C2MeshGroup::Serialize");
}

void C2MeshGroup::SetAnimationSet(C2AnimationSet*)
{
    GameUnbuilt("C2MeshGroup::SetAnimationSet");
}

S2MeshGroupFrame* C2MeshGroup::GetRootFrame()
{
    GameUnbuilt("C2MeshGroup::GetRootFrame");
}

int32_t C2MeshGroup::FindMesh(C2Mesh*) const
{
    GameUnbuilt("C2MeshGroup::FindMesh");
}

void C2MeshGroup::RemoveMeshAt(int32_t)
{
    GameUnbuilt("C2MeshGroup::RemoveMeshAt");
}

void C2MeshGroup::RemoveMesh(C2Mesh*)
{
    GameUnbuilt("C2MeshGroup::RemoveMesh");
}

int32_t C2MeshGroup::GetBoneSegmentCount() const
{
    GameUnbuilt("C2MeshGroup::GetBoneSegmentCount");
}

S2MeshBoneSegment* C2MeshGroup::GetBoneSegment(int32_t) const
{
    GameUnbuilt("C2MeshGroup::GetBoneSegment");
}

S2MeshBoneSegment* C2MeshGroup::GetBoneSegmentAt(float) const
{
    GameUnbuilt("C2MeshGroup::GetBoneSegmentAt");
}

S2MeshGroupFrame* C2MeshGroup::FindFrameByBoneIndex(int32_t)
{
    GameUnbuilt("C2MeshGroup::FindFrameByBoneIndex");
}

S2MeshGroupFrame* C2MeshGroup::FindParentOfBoneFrame(int32_t)
{
    GameUnbuilt("C2MeshGroup::FindParentOfBoneFrame");
}

int32_t C2MeshGroup::CollectBoneFrames(A2Array<S2MeshGroupFrame*>*, A2Array<D3DXMATRIX>*)
{
    GameUnbuilt("C2MeshGroup::CollectBoneFrames");
}

void C2MeshGroup::SetRootFrame(const S2MeshGroupFrame&)
{
    GameUnbuilt("C2MeshGroup::SetRootFrame");
}

void C2MeshGroup::ReleaseGeometryCopies()
{
    GameUnbuilt("C2MeshGroup::ReleaseGeometryCopies");
}

void C2MeshGroup::UpdateFading(const D3DXMATRIX*, int32_t)
{
    GameUnbuilt("C2MeshGroup::UpdateFading");
}
