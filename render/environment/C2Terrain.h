#pragma once
// The terrain of a loaded level: its models (the level's placed objects),
// the physics object it hands out once, and its height-map texture. The
// terrain's own drawing, grass and relief map come with the terrain
// renderer; until then they draw nothing.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Model;
class C2PhysicsObjectBase;
class CGFXTexture2D;
struct S2CameraParams;

class C2Terrain
{
public:
    C2Terrain() = default;
    virtual ~C2Terrain();
    C2Terrain(const C2Terrain&) = delete;
    C2Terrain& operator=(const C2Terrain&) = delete;

    // Takes the model; the level file reader adds the level's models in file order.
    void AddModel(C2Model* model) { m_models.Add(model); }
    int32_t GetModelCount() const { return m_models.GetCount(); }
    C2Model* GetModel(int32_t index) const;
    // Deletes the models, the physics object and the height map.
    void Clear();
    // Appends the models that carry game ids; a model that is itself interactive leaves the terrain.
    void ExtractGameModels(A2Array<C2Model*>& models);
    // The physics object, handed out once (the terrain keeps none afterwards).
    C2PhysicsObjectBase* TakePhysicsObject();
    void SetPhysicsObject(C2PhysicsObjectBase* object);
    CGFXTexture2D* GetHeightMapTexture() const { return m_pHeightMap; }
    void SetHeightMapTexture(CGFXTexture2D* texture);

    void PrepareModels(const D3DXMATRIX&, const S2CameraParams&) { ++m_nPreparations; }
    void RebuildModelBuffers() {}
    void RefreshModelBuffers() {}
    void Update(float) {}
    // Grass is not removed at run time.
    void RemoveGrass(const D3DXVECTOR3&, float) {}

    int32_t GetPreparationCount() const { return m_nPreparations; }

private:
    A2Array<C2Model*> m_models;
    C2PhysicsObjectBase* m_pPhysicsObject = nullptr;
    CGFXTexture2D* m_pHeightMap = nullptr;
    int32_t m_nPreparations = 0;
};
