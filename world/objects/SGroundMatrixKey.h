#pragma once
// The inputs a world object's ground-laid matrix was made from. The ground
// tilt samples the net four times; an object at rest keeps its matrix until
// its position, facing, size or the net under it changes.
#include <cstdint>
#include <cstring>

#include "navigation/quadnet/C2QuadNet.h"
#include "platform/D3DXMath.h"

struct SGroundMatrixKey
{
    // Compared bit for bit: -0 and +0 (or two NaNs) may give different angles.
    bool Matches(const C2QuadNet* net, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                 const D3DXVECTOR3& size) const
    {
        return m_Valid && m_Net == net && m_Revision == (net != nullptr ? net->GetRevision() : 0) &&
               std::memcmp(&m_Position, &position, sizeof(position)) == 0 &&
               std::memcmp(&m_Direction, &direction, sizeof(direction)) == 0 &&
               std::memcmp(&m_Size, &size, sizeof(size)) == 0;
    }
    void Set(const C2QuadNet* net, const D3DXVECTOR3& position, const D3DXVECTOR3& direction, const D3DXVECTOR3& size)
    {
        m_Valid = true;
        m_Net = net;
        m_Revision = net != nullptr ? net->GetRevision() : 0;
        m_Position = position;
        m_Direction = direction;
        m_Size = size;
    }

private:
    bool m_Valid = false;
    const C2QuadNet* m_Net = nullptr;
    uint64_t m_Revision = 0;
    D3DXVECTOR3 m_Position;
    D3DXVECTOR3 m_Direction;
    D3DXVECTOR3 m_Size;
};
