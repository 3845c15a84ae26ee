#pragma once
// The network movement of a remote unit: where it was last reported, where
// it goes and what it faces.
#include "platform/D3DXMath.h"

#include <cstdint>

struct SSoldierCommand
{
    uint32_t m_UnitId = 0;
    D3DXVECTOR2 m_ReportedPosition{3.4028235e38f, 0.0f}; // x = FLT_MAX: none
    D3DXVECTOR2 m_Destination{3.4028235e38f, 0.0f};      // x = FLT_MAX: none
    D3DXVECTOR2 m_Facing{0.0f, 0.0f};                    // (0, 0): none
    bool m_Teleported = false; // put somewhere new: its next command starts from where it stands
};
