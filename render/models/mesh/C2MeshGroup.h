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
class C2ModelEntity;

// Archive versions of the mesh group record.
namespace MeshGroupVersion
{
constexpr uint32_t kFrameTree = 61;
constexpr uint32_t kAnimationTypes = 118;
constexpr uint32_t kInstanceSet = 205;
constexpr uint32_t kLegacyRecordsGone = 466; // older groups carry a list of records that nothing reads
constexpr uint32_t kBoneSegments = 603;
constexpr uint32_t kBoneSegmentLookup = 604;
} // namespace MeshGroupVersion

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

    // Stores, or loads the group. A load that meets a cut record, counts the bytes
    // cannot hold, a mesh, material, frame or set that fails, or a lookup entry
    // past the segments leaves the group cleared and raises the archive's overrun
    // flag, which the readers of model and level files check.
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

    // Depth first from the root, a frame before its children.
    S2MeshGroupFrame* FindFrameByBoneIndex(int32_t bone);
    static S2MeshGroupFrame* FindFrameByBoneIndex(S2MeshGroupFrame* from, int32_t bone);
    // The parent of the first frame below the root that carries the bone.
    S2MeshGroupFrame* FindParentOfBoneFrame(int32_t bone);
    // The first frame of the subtree, itself included, whose name as stored hashes to the value.
    static S2MeshGroupFrame* FindFrameByNameHash(S2MeshGroupFrame* from, uint32_t hash);
    // Appends each bone frame and its absolute rest matrix to whichever array is given; answers their number.
    int32_t CollectBoneFrames(A2Array<S2MeshGroupFrame*>* frames, A2Array<D3DXMATRIX>* matrices);
    void SetRootFrame(const S2MeshGroupFrame& frame);

    // Deletes the meshes, drops the animation set and frees the bone segments;
    // materials, frames, animation types, instance set, bone maximum and LOD buffers stay.
    void Clear();
    void ReleaseGeometryCopies();
    void UpdateFading(const D3DXMATRIX* instanceMatrices, int32_t instanceCount);

    // Each mesh in order draws the entities, the instances of a LOD buffer, or its occlusion mesh.
    void DrawEntities(const A2Array<C2ModelEntity*>& entities, int32_t attachKey);
    void DrawInstances(int32_t lodLevel, int32_t instanceGroup, C2ModelLODBuffer* buffer, int32_t value,
                       int32_t first, int32_t count);
    void DrawInstances(int32_t lodLevel, int32_t instanceGroup, C2ModelLODBuffer* buffer, int32_t value)
    {
        DrawInstances(lodLevel, instanceGroup, buffer, value, 0, -1);
    }
    void DrawOcclusionMeshes(C2ModelLODBuffer* buffer, int32_t first, bool flag);

    C2Model* m_pOwner = nullptr;
    C2AnimationSet* m_pAnimationSet = nullptr; // one reference held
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

private:
    bool Load(C2Archive& archive);
    void Store(C2Archive& archive);
};
