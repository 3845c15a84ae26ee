#pragma once
// The correction of a remote unit's position toward a reported one over time.
#include "platform/D3DXMath.h"

#include <cstdint>

struct SSoldierPosInterpolator
{
    uint32_t m_UnitId = 0;
    D3DXVECTOR2 m_Target{0.0f, 0.0f};
    D3DXVECTOR2 m_Start{0.0f, 0.0f};
    float m_Duration = 0.0f; // ms
    float m_Elapsed = 0.0f;  // ms
};
