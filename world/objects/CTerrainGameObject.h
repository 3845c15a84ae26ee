#pragma once
// An animated prop of the level file (a door leaf, a gate, a lift). Map
// objects of the same name bind to it and borrow its place and animation.
#include "physics/C2PhysicsHolder.h"
#include "platform/D3DXMath.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class CTerrainGameObject : public CAnimActor, public C2PhysicsHolder
{
public:
    CTerrainGameObject(int32_t modelId, uint32_t modelNameHash, uint32_t nameHash, int32_t entityValue,
                       const D3DXMATRIX& placement, const D3DXVECTOR3& boundsCentre, const D3DXVECTOR3& boundsSize);

    void OnBeforeSetPosition(const D3DXVECTOR3& newPosition) override;
    void OnBeforeSetDirection(const D3DXVECTOR3& newDirection) override;

    // Rebuilds the world matrix after a move.
    void UpdateWorldMatrix();
    // The placement's y axis, negated and normalised.
    D3DXVECTOR3 GetFacing() const;

    int32_t GetEntityValue() const { return m_EntityValue; }
    uint32_t GetNameHash() const { return m_NameHash; }
    int32_t GetPropModelId() const { return m_PropModelId; }
    uint32_t GetModelNameHash() const { return m_ModelNameHash; }
    bool IsMatrixDirty() const { return m_MatrixDirty != 0; }
    const D3DXMATRIX& GetWorldMatrixValue() const { return m_WorldMatrix; }
    const D3DXMATRIX& GetPlacementMatrix() const { return m_PlacementMatrix; }
    int32_t GetHighlight() const { return m_Highlight; }
    void SetHighlight(int32_t highlight) { m_Highlight = highlight; }
    bool IsVisible() const { return m_Visible != 0; }
    void SetVisible(bool visible) { m_Visible = visible ? 1 : 0; }

private:
    int32_t m_EntityValue;
    uint32_t m_NameHash;
    int32_t m_PropModelId;
    uint8_t m_MatrixDirty = 0;
    D3DXMATRIX m_WorldMatrix;
    D3DXMATRIX m_PlacementMatrix;
    int32_t m_Highlight = 0;
    int32_t m_Reserved = 0;
    uint8_t m_Visible = 1;
    uint32_t m_ModelNameHash;
};
