#pragma once
// The models of mesh particles, built by the effect from its description
// node; the mesh emitter adds one model instance per particle every frame.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Model;
class CEffect;
class CPSMeshData;

class CPSMesh
{
public:
    explicit CPSMesh(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSMesh();
    CPSMesh(const CPSMesh&) = delete;
    CPSMesh& operator=(const CPSMesh&) = delete;

    // Loads the models from the effect's folder (the thread directory when
    // the folder is empty); a model that fails is skipped. Every mesh of a
    // loaded model follows its instances' transparency.
    void Create(const CPSMeshData& data);
    // Empties every model's instance container.
    void ClearInstances();

    CEffect* GetEffect() const { return m_pEffect; }
    const A2Array<C2Model*>& GetModels() const { return m_models; }

    bool m_bGround = false;
    uint32_t m_nAlignment = 0;
    // Copied from the description; nothing draws with them.
    D3DXVECTOR3 m_vFirst{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vSecond{0.0f, 0.0f, 0.0f};

private:
    void DeleteModels();

    CEffect* m_pEffect;
    A2Array<C2Model*> m_models; // owned
};
