#pragma once
// The static scene of a level: the models that make up ground, buildings and
// props, with the grass, a relief height map, a culling octree and the level's
// static physics object. One terrain at a time is published as the global
// terrain, so that the game thread can prepare its models for the view between
// rendered frames; the terrain semaphore orders that against loading, clearing,
// construction, destruction and the render core's own per-frame calls.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "platform/D3D9Device.h"
#include "render/device/resources/CGFXDeviceObject.h"
#include "render/environment/CGrass.h"

#include <cstdint>

class C2Archive;
class C2Model;
class C2PhysicsObjectBase;
class C2QuadNet;
class CCoreSemaphore;
class CGFXTexture2D;
struct S2CameraParams;
struct S2OctreeNode;
struct SDecalSet;

// The render core's options a terrain preparation works with, copied into the request at the end of its
// frame so that the preparation never reads them while the next frame rewrites them.
struct S2TerrainPreparationOptions
{
    uint8_t nBillboardDetail = 0;
};

class C2Terrain : public CGFXDeviceObject
{
public:
    static constexpr int32_t kOctreeDepthLimit = 4;
    // The render core's draw switches by model kind: kinds 0 to 3 (kind 0 spares model 0).
    static constexpr int32_t kKindSwitchCount = 4;

    C2Terrain();
    ~C2Terrain() override;
    C2Terrain(const C2Terrain&) = delete;
    C2Terrain& operator=(const C2Terrain&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // The terrain section of a level file, both directions. A load that meets a
    // cut or impossible record answers false (and the archive's overrun flag is
    // up); what it built stays for the caller to delete with the terrain.
    bool Serialize(C2Archive& archive, bool productForm);
    // Deletes the models, images, octree, attached model and decal sets; the physics object,
    // the terrain-type table and the grass stay.
    void Clear();
    void Update(float elapsed);
    // The octree and every model's visibility pass against the view-projection, with the options the
    // request handed over; reads no frame-wide table, so the base core may run it under the terrain lock.
    void PrepareModels(const D3DXMATRIX& viewProjection, const S2CameraParams& camera,
                       const S2TerrainPreparationOptions& options);
    // Draws the terrain in the current scene pass, then its decal sets; kindSwitches are the render core's switches.
    void Render(const uint8_t (&kindSwitches)[kKindSwitchCount], const C2QuadNet* net);
    bool RenderAttachedObject();
    // Whether Render draws the model at an index of a kind under the switches: kinds 1 to 3 by their own
    // switch, kind 0 by its switch except model 0, which is always drawn, and other kinds always.
    static bool IsModelDrawn(int32_t index, int32_t kind, const uint8_t (&kindSwitches)[kKindSwitchCount]);
    // Moves the models whose instances carry game ids to the target, last to first; a model that is itself
    // handed over leaves the terrain.
    void ExtractGameModels(A2Array<C2Model*>& models);
    C2PhysicsObjectBase* TakePhysicsObject();
    void SetPhysicsObject(C2PhysicsObjectBase* object);
    C2PhysicsObjectBase* GetPhysicsObject() const { return m_pPhysicsObject; }
    // Grass is not removed at run time.
    void RemoveGrass(const D3DXVECTOR3&, float) {}

    // ---- the model array ----
    int32_t GetModelCount() const { return m_models.GetCount(); }
    // Null outside the array.
    C2Model* GetModel(int32_t index) const;
    void RebuildModelBuffers();
    void RefreshModelBuffers();
    void ClearAttachedEffects();
    int32_t IndexOfModel(const C2Model* model) const;
    C2Model* GetFirstModel() const { return m_models.IsEmpty() ? nullptr : m_models[0]; }
    bool DeleteModel(int32_t index);
    bool RemoveModel(int32_t index);
    int32_t AddModel(C2Model* model);
    void MoveModelToFront(int32_t index);
    // Nothing unless both the index and index + offset lie inside the array.
    void MoveModel(int32_t index, int32_t offset);
    // The instance-time step of every model that has a mesh group.
    void AdvanceInstances(float elapsed);
    // Every instance of that id, in every model, takes the value.
    void SetInstanceValue(uint32_t instanceId, float value);
    // Every instance of that id plays the animation up to the last frame (-1: the first clip's end), models last to first.
    void PlayInstanceAnimation(uint32_t instanceId, int32_t animation, int32_t lastFrame);
    void SetAttachedModel(C2Model* model);
    C2Model* GetAttachedModel() const { return m_pAttachedModel; }
    S2OctreeNode* GetOctree() const { return m_pOctree; }

    // ---- what the level file holds ----
    CGFXTexture2D* GetHeightMapTexture() const { return m_pReliefHeightMap; }
    void SetHeightMapTexture(CGFXTexture2D* texture);
    CGFXTexture2D* GetTerrainImage(int32_t which) const { return which == 0 ? m_pTerrainImage0 : m_pTerrainImage1; }
    const D3DXVECTOR3& GetBoxMin() const { return m_vBoxMin; }
    const D3DXVECTOR3& GetBoxMax() const { return m_vBoxMax; }
    void SetBox(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
    A2Map<int32_t, int32_t>& GetTerrainTypeTable() { return m_terrainTypes; }
    CGrass& GetGrass() { return m_grass; }
    // The terrain's decal sets, owned; no level file carries them.
    A2Array<SDecalSet*>& GetDecalSets() { return m_decalSets; }

    int32_t GetPreparationCount() const { return m_nPreparations; }

private:
    bool LoadSection(C2Archive& archive, bool productForm);
    void StoreSection(C2Archive& archive, bool productForm);
    void ClearUnlocked();

    A2Array<C2Model*> m_models;
    CGFXTexture2D* m_pTerrainImage0 = nullptr;
    CGFXTexture2D* m_pTerrainImage1 = nullptr;
    CGFXTexture2D* m_pReliefHeightMap = nullptr;
    D3DXVECTOR3 m_vBoxMin{-40000.0f, -40000.0f, -5000.0f};
    D3DXVECTOR3 m_vBoxMax{40000.0f, 40000.0f, 5000.0f};
    S2OctreeNode* m_pOctree = nullptr;
    platform::D3D9StateBlock* m_pStateBlock = nullptr;
    A2Map<int32_t, int32_t> m_terrainTypes; // terrain type -> value; nothing reads the values
    C2Model* m_pAttachedModel = nullptr;
    A2Array<SDecalSet*> m_decalSets;
    C2PhysicsObjectBase* m_pPhysicsObject = nullptr;
    CGrass m_grass;
    int32_t m_nPreparations = 0;
};

// The published terrain; read and written under the terrain semaphore.
C2Terrain* GetGlobalTerrain();
CCoreSemaphore& GetTerrainSemaphore();
// Publishes a terrain (or null) under the semaphore.
void SetGlobalTerrain(C2Terrain* terrain);
// Clears the global pointer under the semaphore, only while it holds that terrain.
void ClearGlobalTerrain(const C2Terrain* terrain);
// The preparation request the render core sets after each rendered frame with a terrain, with its options.
void RequestTerrainPreparation(const S2TerrainPreparationOptions& options);
bool IsTerrainPreparationRequested();
// Takes the pending request and copies its options out; false, the options untouched, when none is pending.
bool TakeTerrainPreparationRequest(S2TerrainPreparationOptions& options);
void ClearTerrainPreparationRequest();
// The render core's options as its graphics thread holds them now.
S2TerrainPreparationOptions CurrentTerrainPreparationOptions();

// "g_vReliefMapMAD": x and y of a world position times the first two plus the last two give 0 to 1 across the
// net; zero without a net (or a net of no extent).
D3DXVECTOR4 ComputeReliefMapMAD(const C2QuadNet* net);

// Called once per terrain model while a level loads (a loading-screen step and the window's messages); none by
// default.
using TerrainLoadStepHook = void (*)();
void SetTerrainLoadStepHook(TerrainLoadStepHook hook);

// Holds the terrain semaphore for a scope.
class CTerrainLock
{
public:
    CTerrainLock();
    ~CTerrainLock();
    CTerrainLock(const CTerrainLock&) = delete;
    CTerrainLock& operator=(const CTerrainLock&) = delete;
};
