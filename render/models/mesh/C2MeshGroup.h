#pragma once
// The geometry of a model, or of a further piece of one: its meshes, the map
// of subset materials they draw with, the frame tree, the shared animation
// set, the animation types during which it is drawn, its bone segments and the
// per-instance-set maps of LOD buffers the owning model fills.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/I2Copyable.h"
#include "platform/D3DXMath.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/E2AnimationType.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/S2MeshGroupFrame.h"

#include <cstdint>

class C2AnimationSet;
class C2Mesh;
class C2Model;

// Two bones along which particles are placed; 16 bytes as stored.
struct S2MeshBoneSegment
{
    int32_t m_nFirstBone;
    int32_t m_nSecondBone;
    uint8_t m_aReserved[8]; // loaded and stored unchanged
};
static_assert(sizeof(S2MeshBoneSegment) == 16);

class C2MeshGroup : public I2Copyable<C2MeshGroup>
{
public:
    static constexpr int32_t kInstanceSetCount = 4;

    explicit C2MeshGroup(C2Model* owner = nullptr);
    ~C2MeshGroup() override;
    C2MeshGroup(const C2MeshGroup&) = delete;
    C2MeshGroup& operator=(const C2MeshGroup&) = delete;

    void Serialize(C2Archive& archive) override;

    C2AnimationSet* GetAnimationSet() const { return m_pAnimationSet; }
    void SetAnimationSet(C2AnimationSet* set);
    S2MeshGroupFrame* GetRootFrame();
    int32_t GetMeshCount() const { return m_meshes.GetCount(); }
    C2Mesh* GetMesh(int32_t index) const;
    void AddMesh(C2Mesh* mesh) { m_meshes.Add(mesh); }
    int32_t FindMesh(C2Mesh* mesh) const;
    void RemoveMeshAt(int32_t index);
    void RemoveMesh(C2Mesh* mesh);
    int32_t GetBoneSegmentCount() const;
    S2MeshBoneSegment* GetBoneSegment(int32_t index) const;
    S2MeshBoneSegment* GetBoneSegmentAt(float x) const;

    S2MeshGroupFrame* FindFrameByBoneIndex(int32_t bone);
    S2MeshGroupFrame* FindParentOfBoneFrame(int32_t bone);
    int32_t CollectBoneFrames(A2Array<S2MeshGroupFrame*>* frames, A2Array<D3DXMATRIX>* matrices);
    void SetRootFrame(const S2MeshGroupFrame& frame);

    // Deletes the meshes, drops the animation set and frees the bone segments;
    // materials, frames, animation types, instance set, bone maximum and LOD buffers stay.
    void Clear();
    void ReleaseGeometryCopies();
    void UpdateFading(const D3DXMATRIX* instanceMatrices, int32_t instanceCount);

    C2Model* m_pOwner = nullptr;
    C2AnimationSet* m_pAnimationSet = nullptr; // owned
    int32_t m_nBoneSegmentCount = 0;
    S2MeshBoneSegment* m_pBoneSegments = nullptr;
    int32_t m_nBoneSegmentLookupCount = 0;
    uint16_t* m_pBoneSegmentLookup = nullptr;
    A2Array<C2Mesh*> m_meshes; // owned; each knows this group
    C2MeshSubsetMaterialMap m_SubsetMaterials;
    S2MeshGroupFrame m_RootFrame;
    int32_t m_nMaxBoneCount = 0;
    A2Array<E2AnimationType> m_aAnimationTypes;
    uint8_t m_nInstanceSet = 0;
    A2Map<int, A2Map<int, C2ModelLODBuffer>> m_InstanceSets[kInstanceSetCount];
};
