#pragma once
// Per unit and kind of update, the game-control time of the newest state the
// client applied; older updates are dropped.
#include "foundation/SIDHolder.h"

#include <cstdint>

struct SSoldierTimeStamps
{
    SIDHolder m_Unit;
    uint32_t m_MessageStamp = 0;
    uint32_t m_OwnerStamp = 0;
    uint32_t m_PositionStamp = 0; // also the time of the unit's last position report
    uint32_t m_HealthStamp = 0;
    uint32_t m_FlagStamp = 0;
    uint32_t m_CommandStamp = 0;
    uint32_t m_ResurrectionTime = 0;
};
