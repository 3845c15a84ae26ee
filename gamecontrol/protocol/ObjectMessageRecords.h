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

// INTERACT_BY_INDEX (546): +2 the hero's id, +4 the target's id kind, one
// byte of padding, +6 the target's id, +8 the chosen entry of its menu.
struct SGCM_InteractByIndex
{
    static constexpr uint32_t kSize = 12;
    uint16_t m_HeroId = 0;
    uint8_t m_TargetKind = 0;
    uint16_t m_TargetId = 0;
    int32_t m_Index = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_InteractByIndex& out);
};
