#pragma once
// Fixed-layout messages about the map's objects.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// TEMP_OBJECT_ENABLE (659): two bytes of padding, +4 the obstacle list (an
// obstacle flag, or all), +8 on (1) or off (0), three bytes of padding.
struct SGCM_TempObjectEnable
{
    static constexpr uint32_t kSize = 12;
    uint32_t m_Obstacles = 0;
    uint8_t m_On = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_TempObjectEnable& out);
};
