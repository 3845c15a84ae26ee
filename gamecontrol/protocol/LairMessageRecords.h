#pragma once
// The lair's fixed-layout trap messages: requests to the realm master and its
// announcements.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// BUILD_TRAP (532): +2 the new trap's unit id (0 in a request), +4 the trap
// type id, +8 cell x, +12 cell y, +16 the direction code (0 in a request asks
// for the first allowed one), three bytes of padding.
struct SGCM_BuildTrap
{
    static constexpr uint32_t kSize = 20;
    uint16_t m_UnitId = 0;
    uint32_t m_TypeId = 0;
    int32_t m_CellX = 0;
    int32_t m_CellY = 0;
    uint8_t m_Direction = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BuildTrap& out);
};

// DESTROY_TRAP (533): two bytes of padding, +4 the trap's unit id.
struct SGCM_DestroyTrap
{
    static constexpr uint32_t kSize = 8;
    uint32_t m_UnitId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_DestroyTrap& out);
};
