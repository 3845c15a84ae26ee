#pragma once
// A loaded model: its mesh group (meshes, LODs and the animation set), the
// per-frame instances and placed entities the frame fills, its LOD distances,
// model class and culling flags, and its box. The model file reader, the
// meshes' drawing and the animation playback come with the model system; until
// then a model loads nothing (Load fails) and draws nothing, while the lists
// the render core fills and reads are kept for real.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"

#include <cstdint>

class C2ModelEntity;
class C2PhysicsObjectBase;
struct S2CameraParams;

// One per-frame instance of a model.
struct S2ModelInstanceEntry
{
    uint32_t nId = 0;
    D3DXMATRIX mMatrix;
    int32_t nAnimation = -1;
    int32_t nFrame = 0;
    int32_t nValue = 0;
    float fWeight = 1.0f;
    float fInstanceValue = 0.0f;
    uint8_t nVisible = 1;
};

class C2Model
{
public:
    C2Model();
    ~C2Model();
    C2Model(const C2Model&) = delete;
    C2Model& operator=(const C2Model&) = delete;

    // Removes the attached effects and reads the model file; negative on failure.
    // The model file reader comes with the model system: every load fails until then.
    int32_t Load(const C2String& path);
    void RemoveAttachedEffects() {}
    void ClearAttachedEffects() {}
    void BindSkeletonMesh(C2Model* skeleton);

    void ClearInstances() { m_instances.Clear(); }
    void ClearEntities() { m_entities.Clear(); }
    void AddEntity(C2ModelEntity* entity) { m_entities.Add(entity); }
    int32_t AddInstance(uint32_t id, const D3DXMATRIX& matrix, int32_t animation, int32_t frame, const void* first,
                        const void* second, bool flag, int32_t value, float weight);
    void SetInstanceValue(int32_t index, float value);
    void DestroyInstances() { m_instances.Clear(); }
    int32_t GetInstanceCount() const { return m_instances.GetCount(); }
    const D3DXMATRIX& GetInstanceMatrix(int32_t index) const { return m_instances[index].mMatrix; }
    uint32_t GetInstanceSlotValue(int32_t index) const { return m_instances[index].nId; }
    const A2Array<S2ModelInstanceEntry>& GetInstances() const { return m_instances; }
    A2Array<S2ModelInstanceEntry>& GetInstances() { return m_instances; }
    const A2Array<C2ModelEntity*>& GetEntities() const { return m_entities; }

    int32_t GetAnimationCount() const;
    C2MeshGroup* GetMeshGroup() const { return m_pMeshGroup; }
    // The box of the model placed by the matrix (axis-aligned, from its eight corners).
    void GetBoundingBox(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum, const D3DXMATRIX& matrix, int32_t code) const;

    void SetInstanceSwitch1(uint8_t value) { m_anInstanceSwitches[0] = value; }
    void SetRenderFlag(uint8_t value) { m_anInstanceSwitches[1] = value; }
    uint8_t GetInstanceSwitch1() const { return m_anInstanceSwitches[0]; }
    uint8_t GetRenderFlag() const { return m_anInstanceSwitches[1]; }
    void SetLODDistances(float a, float b, float c, float d);
    const float* GetLODDistances() const { return m_afLODDistances; }

    // The per-frame work and the drawing of the model's meshes come with the model system.
    void Update(float) {}
    void PrepareFrame(const D3DXMATRIX&, const S2CameraParams&, bool) {}
    void RebuildLODBuffers() {}
    void RenderInstances() {}
    // The interactive model keeps its instances; a model without game ids gives none.
    C2Model* ExtractGameInstances();

    C2MeshGroup* m_pMeshGroup = nullptr; // owned
    C2PhysicsObjectBase* m_pPhysicsObject = nullptr; // owned
    int32_t m_nModelClass = 0;
    D3DXVECTOR3 m_vBoxCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxSize{0.0f, 0.0f, 0.0f};
    bool m_bTerrainGameModel = false;
    bool m_bGameObject = false;
    bool m_bInteractive = false;
    C2String m_sPath;

private:
    A2Array<S2ModelInstanceEntry> m_instances;
    A2Array<C2ModelEntity*> m_entities; // not owned
    float m_afLODDistances[4] = {0.0f, 2500.0f, 5000.0f, 7500.0f};
    uint8_t m_anInstanceSwitches[2] = {1, 1};
};

// The model code's id table of placed instances; 0 for an id it does not hold.
int32_t LookupModelGlobalMap(uint32_t id);
void SetModelGlobalMapValue(uint32_t id, int32_t value);
void ClearModelGlobalMap();
