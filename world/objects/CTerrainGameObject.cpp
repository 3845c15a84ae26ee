#include "world/objects/CTerrainGameObject.h"

#include <cmath>

CTerrainGameObject::CTerrainGameObject(int32_t modelId, uint32_t modelNameHash, uint32_t nameHash, int32_t entityValue,
                                       const D3DXMATRIX& placement, const D3DXVECTOR3& boundsCentre,
                                       const D3DXVECTOR3& boundsSize)
    : CAnimActor(EID_TERRAIN_OBJECT), m_EntityValue(entityValue), m_NameHash(nameHash), m_PropModelId(modelId),
      m_WorldMatrix(placement), m_PlacementMatrix(placement), m_ModelNameHash(modelNameHash)
{
    D3DXVECTOR3 scale(1.0f, 1.0f, 1.0f);
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation(placement._41, placement._42, placement._43);
    D3DXMatrixDecompose(&scale, &rotation, &translation, &placement);
    // Straight into the fields: the placement is the world matrix until the prop moves.
    m_Position = translation;
    m_ShapeCentre = boundsCentre;
    m_Size = boundsSize * 0.5f;
    m_SizeXSquared = m_Size.x * m_Size.x;
    m_Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    m_Scale = scale;
}

void CTerrainGameObject::OnBeforeSetPosition(const D3DXVECTOR3&)
{
    m_MatrixDirty = 1;
}

void CTerrainGameObject::OnBeforeSetDirection(const D3DXVECTOR3&)
{
    m_MatrixDirty = 1;
}

void CTerrainGameObject::UpdateWorldMatrix()
{
    if (m_MatrixDirty == 0)
        return;
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, std::atan2(m_Direction.y, m_Direction.x));
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, m_Position.x, m_Position.y, m_Position.z);
    D3DXMATRIX placed;
    D3DXMatrixMultiply(&placed, &m_PlacementMatrix, &rotation);
    D3DXMatrixMultiply(&m_WorldMatrix, &placed, &translation);
    m_MatrixDirty = 0;
}

D3DXVECTOR3 CTerrainGameObject::GetFacing() const
{
    D3DXVECTOR3 facing(-m_PlacementMatrix._21, -m_PlacementMatrix._22, -m_PlacementMatrix._23);
    D3DXVec3Normalize(&facing, &facing);
    return facing;
}
