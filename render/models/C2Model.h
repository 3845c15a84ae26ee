#pragma once
// A loaded model: its main mesh group and the groups attached to bones of it,
// its box and settings, its optional physics object, the effects attached to
// it and what is needed to draw many copies of it (instances in its container,
// or the entities placed with it). The render core, the terrain, the grass and
// effect meshes hold models; everything runs on the graphics thread, except the
// terrain's visibility pass, which the base core may run under the terrain lock.
// Every frame the model runs the same road: Update (instance times, players,
// attached effects, fading), PrepareFrame (visibility), RebuildLODBuffers
// (instance records per set, group, LOD level and shadow cascade) and, once per
// render stage, RenderInstances.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/D3DXMath.h"
#include "render/deferred/ClipFrustum.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"

#include <cstdint>
#include <functional>

class CEffect;
class C2ModelEntity;
class C2Archive;
class C2ModelInstanceContainer;
class C2PhysicsObjectBase;
struct S2AuxMeshEntry;
struct S2CameraParams;
struct S2ModelCullFrame;
struct S2OctreeNode;

// What one visibility pass looks against: the frustum's planes and the billboard-detail option. A copy, so
// that a pass run on another core reads nothing the graphics thread rewrites meanwhile.
struct S2ModelCullView
{
    S2FrustumPlane aPlanes[6];
    uint8_t nBillboardDetail = 0;
};
// The graphics thread's own view: the frustum table and the option copy of its frame.
S2ModelCullView CurrentModelCullView();
S2ModelCullView ModelCullViewFromMatrix(const D3DXMATRIX& viewProjection, uint8_t billboardDetail);

// Where a material variant with a given id sits.
struct S2MeshSubsetMaterialByID
{
    int32_t m_nBoneIndex = -1; // key of the attached groups; -1 the main group
    uint8_t m_nGroupIndex = 0;
    uint8_t m_nMeshIndex = 0;
    uint8_t m_nMaterialIndex = 0;
    uint8_t m_nVariantIndex = 0;
};

class C2Model
{
public:
    static constexpr int32_t kInstanceSetCount = 4;
    static constexpr int32_t kModelKindInstancedSkinned = 4;
    static constexpr int32_t kDefaultMaxLODLevel = 3;

    // A running time range of one instance.
    struct S2InstancePlayer
    {
        int32_t m_nInstance = 0;
        int32_t m_nFromTime = 0;
        int32_t m_nToTime = 0;
    };

    C2Model();
    ~C2Model();
    C2Model(const C2Model&) = delete;
    C2Model& operator=(const C2Model&) = delete;

    // ---- loading ----
    // 0, or E_FAIL when the file yields no main mesh group.
    int32_t Load(const C2String& path);
    int32_t Reload(const C2String& path);
    // Meshes loaded again; instances and entities stay, the instances' clip boxes are set anew.
    int32_t ReloadMeshes(const C2String& path);
    void Release();
    void DestroyMeshes();
    // Writes the model as a model file; false when nothing was written.
    bool SaveModelFile(const C2String& path);
    // Removes the effect of every handle from the effect manager; the handles stay listed.
    void RemoveAttachedEffects();
    // The same, and the handle map is emptied.
    void ClearAttachedEffects();

    // ---- mesh groups ----
    void SetMeshGroup(C2MeshGroup* group, bool keepSetForBoneMeshes);
    void AttachMeshGroup(int32_t boneIndex, C2MeshGroup* group);
    void LoadAttachedMeshGroup(const C2String& path, int32_t boneIndex, bool load, bool keepExisting);
    void AttachMeshGroupById(const C2String& path, uint32_t frameId, uint32_t flags);
    int32_t GetAttachedMeshGroupCount(int32_t boneIndex) const;
    C2MeshGroup* GetAttachedMeshGroup(int32_t boneIndex, int32_t index) const;
    void RemoveAttachedMeshGroup(int32_t boneIndex, int32_t index);
    bool DetachMeshGroup(C2MeshGroup* group);
    C2MeshGroup* GetMeshGroup() const { return m_pMeshGroup; }
    C2MeshGroup* GetProxyMeshGroup() const { return m_pProxyMeshGroup; }
    C2MeshGroup* TakeMeshGroup();
    void SetProxyMeshGroup(C2MeshGroup* group);
    int32_t GetAnimationCount() const;
    // Null outside the entries.
    const S2AnimationEntry* GetAnimationEntry(int32_t index) const;
    void BakePoseIntoFrames(C2ModelEntity* entity, S2MeshGroupFrame* frame, const D3DXMATRIX& parentWorld);
    int32_t GetBoneSegmentCount() const;
    S2MeshBoneSegment* GetBoneSegment(int32_t index) const;
    S2MeshBoneSegment* GetBoneSegmentAt(float x) const;

    // ---- materials ----
    void RebuildMaterialIndex();
    void SelectMaterialVariant(uint32_t materialId);
    // Takes a skeleton's animation set and box; nothing for null.
    void BindSkeletonMesh(const S2AuxMeshEntry* description);

    // ---- attached effects ----
    void AttachEffect(int32_t key, int32_t effectId);
    void InstantiateAttachedEffects();
    void SpawnEffectInstances();
    void PlaceEffectInstances();

    // ---- box, settings, physics ----
    // Writes nothing without a main group.
    void GetBoundingBox(float* center, float* size, const D3DXMATRIX* transform, uint32_t setMask) const;
    void SetBoxCenter(const float* center) { m_vBoxCenter = D3DXVECTOR3(center[0], center[1], center[2]); }
    void SetBoxSize(const float* size) { m_vBoxSize = D3DXVECTOR3(size[0], size[1], size[2]); }
    void SetBoxParam(float value) { m_fBoxParam = value; }
    // The distance cull flag, which the frame code keeps but does not act on.
    void SetInstanceSwitch1(uint8_t value) { m_bDistanceCullFlag = value; }
    // Instances skip the frustum test.
    void SetRenderFlag(uint8_t value) { m_bAlwaysVisible = value; }
    uint8_t GetInstanceSwitch1() const { return m_bDistanceCullFlag; }
    uint8_t GetRenderFlag() const { return m_bAlwaysVisible; }
    void SetObjectName(const C2String& name) { m_sObjectName = name; }
    const C2String& GetObjectName() const { return m_sObjectName; }
    const C2String& GetSourceName() const { return m_sSourceName; }
    void SetPhysicsObject(C2PhysicsObjectBase* object);
    C2PhysicsObjectBase* TakePhysicsObject();

    // ---- entities ----
    void AddEntity(C2ModelEntity* entity);
    void ClearEntities() { m_aEntities.Clear(); }
    void InitialiseEntities();
    const A2Array<C2ModelEntity*>& GetEntities() const { return m_aEntities; }

    // ---- instances ----
    // Under the lock; then the attached effects are spawned and placed again for every copy.
    int32_t AddInstance(int32_t group, const D3DXMATRIX* matrix, int32_t animation, int32_t time,
                        const float* position, const float* scale, int32_t set, float value);
    // Unanimated instances in bulk (scales: three per instance, or null): what AddInstance(group, &matrices[i],
    // -1, 0, nullptr, scales ? scales + 3 * i : nullptr, set, value) gives for each i < count in turn, under one
    // hold of the lock. Answers the first one's index.
    int32_t AddStaticInstances(int32_t group, const D3DXMATRIX* matrices, const float* scales, int32_t count,
                               int32_t set, float value);
    // What AddStaticInstances gives for the matrices and sizes fill writes (see
    // C2ModelInstanceContainer::AddStaticRangeInPlace), fill writing them in place under the lock.
    int32_t AddStaticInstancesInPlace(int32_t group, int32_t count, int32_t set, float value,
                                      C2ModelInstanceContainer::StaticRangeFill fill, void* context);
    void ClearInstances();
    void DestroyInstances();
    void RemoveInstances(const A2Array<int>& indices);
    // Takes the lock and forgets the instances; the lock stays held until EndInstanceUpdate.
    void BeginInstanceUpdate();
    void EndInstanceUpdate();
    // Size (0, 0, 0): the model's box size; null matrix: the identity.
    void SetInstanceBounds(int32_t index, const float* center, const float* size, const D3DXMATRIX* matrix);
    void AttachToOctree(S2OctreeNode* root);
    void SetInstanceValue(int32_t index, float value);
    // Every instance that carries the id takes the value.
    void SetInstanceValueById(uint32_t id, float value);
    void SetInstanceParams(int32_t index, const float* params);
    // The id, set and matrix accessors below expect 0 <= index < the instance count.
    void SetInstanceId(int32_t index, uint32_t id);
    void SetInstanceIdByName(int32_t index, const C2String& name);
    uint32_t GetInstanceId(int32_t index) const;
    void SetInstanceSet(int32_t index, int32_t set);
    int32_t GetInstanceSet(int32_t index) const;
    void SetInstanceSetById(uint32_t id, int32_t set);
    // Instances when the container holds some, else entities.
    int32_t GetInstanceCount() const;
    const D3DXMATRIX* GetInstanceMatrix(int32_t index) const;
    void SetInstanceMatrix(int32_t index, const D3DXMATRIX* matrix);
    C2ModelInstanceContainer& GetInstances() { return *m_pInstances; }
    const C2ModelInstanceContainer& GetInstances() const { return *m_pInstances; }
    void SetLODDistances(float a, float b, float c, float d);
    const float* GetLODDistances() const { return m_afLODDistances; }

    // ---- frame ----
    void Update(float elapsed);
    // The visibility pass against the view, then the buffers are marked for a rebuild (under the model's
    // lock, where the rebuild reads the mark). Without a view: the graphics thread's current one.
    void PrepareFrame();
    void PrepareFrame(const S2ModelCullView& view);
    void MarkAllInstancesVisible();
    // Visibility, level of detail and counts of the meshes of the record, from the view-projection and the
    // camera's ground position; the first also marks the sun shadow cascades each mesh's distance overlaps.
    void CullAndSelectLODs(const D3DXMATRIX& viewProjection, float groundX, float groundY,
                           S2ModelCullFrame& frame) const;
    void CullAndSelectLODsNoCascades(const D3DXMATRIX& viewProjection, float groundX, float groundY,
                                     S2ModelCullFrame& frame) const;
    void RebuildLODBuffers();
    void SetAllInstanceTimes(float time);
    void RenderInstances();
    void PlayInstanceRange(int32_t index, int32_t fromTime, int32_t toTime);
    void PlayInstanceRangeById(uint32_t id, int32_t fromTime, int32_t toTime);
    // Every instance of the id, last to first, switches to the animation and plays it from 0 to the last frame
    // (negative: the set's first entry's end); nothing for an animation the set does not hold.
    void PlayInstanceAnimation(uint32_t id, int32_t animation, int32_t lastFrame);
    // Update's instance-time steps alone (the automatic advance and the players), without the effect and fade steps.
    void AdvanceInstances(float elapsed);
    void ReleaseLODBuffers(uint8_t useVertexBuffers);
    void DrawInstancesOfGroup(C2MeshGroup* group, int32_t key);

    // ---- level form ----
    // Both directions; productForm only moves the physics gate. A load that
    // meets a cut or impossible record answers false, leaves the model released
    // and raises the archive's overrun flag.
    bool Serialize(C2Archive& archive, bool productForm);
    // The grass's short form (mesh groups and settings, no instances), both directions.
    bool SerializeMeshGroups(C2Archive& archive);
    // The named instances moved into a model of their own (null: none; this
    // model: all of them, or a model without blob shadow whose unnamed instances
    // were numbered).
    C2Model* ExtractGameInstances();

    // ---- data ----
    C2MeshGroup* m_pMeshGroup = nullptr; // owned
    A2Map<int, A2Map<int, C2ModelLODBuffer>> m_InstanceSets[kInstanceSetCount];
    C2ModelInstanceContainer* m_pInstances = nullptr; // owned
    C2MeshGroup* m_pProxyMeshGroup = nullptr;         // owned
    D3DXVECTOR3 m_vBoxCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxSize{0.0f, 0.0f, 0.0f}; // full size
    float m_fBoxParam = 0.0f;
    uint8_t m_bDistanceCullFlag = 0;
    uint8_t m_bAlwaysVisible = 0;
    uint8_t m_bAnimationStarted = 0;
    D3DXMATRIX* m_pRecordScratch = nullptr; // owned, std::malloc
    int32_t m_nRecordScratchCapacity = 0;
    A2Map<int, A2Array<C2MeshGroup*>> m_AttachedMeshGroups; // groups owned
    C2String m_sSourceName;
    int32_t m_nModelKind = 0;
    float m_fLevelValue = 0.0f;
    C2PhysicsObjectBase* m_pPhysicsObject = nullptr; // owned
    float m_fFileValue = 0.0f;
    uint8_t m_bFileFlag = 0;
    uint8_t m_bNoBlobShadow = 0;
    uint8_t m_bHasBucketedAttachments = 0;
    const S2AuxMeshEntry* m_pDescription = nullptr; // not owned
    uint8_t m_bKeepGeometryCopies = 0;
    A2Map<int, A2Array<uint32_t>> m_EffectHandles;
    A2Map<int, A2Array<CEffect*>> m_AttachedEffectTemplates; // owned until registered
    int32_t m_nMaxLODLevel = kDefaultMaxLODLevel;
    CCoreSemaphore m_Lock;
    uint8_t m_bBuffersDirty = 0;
    uint8_t m_bUseVertexBuffers = 0;
    A2Array<S2InstancePlayer> m_aInstancePlayers;
    uint8_t m_bGlobalDrawFlagValue = 0;
    A2Map<uint32_t, int> m_BoneIndicesByID;
    A2Map<uint32_t, S2MeshSubsetMaterialByID> m_SubsetMaterialsByID;
    int32_t m_nMaxMaterialIndex = 0;
    uint8_t m_bDrawWithoutInstances = 0;
    C2String m_sObjectName;

    // The render core's marks of terrain game models and the path it loaded.
    bool m_bTerrainGameModel = false;
    bool m_bGameObject = false;
    bool m_bInteractive = false;
    C2String m_sPath;

private:
    // Update's steps under the lock: the automatic time advance, and the instance players.
    void AdvanceAutomaticTimes(float elapsed);
    void RunInstancePlayers(float elapsed);
    void RefreshBucketedAttachments();
    void ForEachGroup(const std::function<void(C2MeshGroup*)>& visit) const;
    void ResetLODBuffers();
    void ComputeInstanceVisibility(const S2ModelCullView& view);
    bool BuildLODBuffers();
    bool BuildShadowLODBuffers();
    void DrawInstances();
    void UpdateEffectInstances();
    void RemoveInstancesUnlocked(const A2Array<int>& indices);
    void ResetInstanceClipBoxes();
    bool LoadLevelForm(C2Archive& archive, bool productForm);
    void StoreLevelForm(C2Archive& archive, bool productForm);
    // The records the level form and the mesh-group form share.
    void StoreLevelHead(C2Archive& archive);
    void StoreLevelAttached(C2Archive& archive);
    void StoreLevelProxy(C2Archive& archive);
    bool LoadLevelMainGroup(C2Archive& archive);
    bool LoadLevelAttached(C2Archive& archive, uint32_t version);
    bool LoadLevelProxy(C2Archive& archive);

    A2Array<C2ModelEntity*> m_aEntities; // not owned
    float m_afLODDistances[4] = {0.0f, 2500.0f, 5000.0f, 7500.0f};
    // Each copy keeps one particle-system instance id per handle here; the
    // container's and the entity's own slot keep the last handle's, as stored.
    A2Map<uint32_t, A2Array<uint16_t>> m_instanceEffectIds;
    A2Map<uint32_t, A2Map<const C2ModelEntity*, uint16_t>> m_entityEffectIds;
};
