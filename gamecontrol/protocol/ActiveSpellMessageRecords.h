#pragma once
// The host's messages of the active-spells list: each record builds its block
// field by field (the bytes no field names stay zero) and reads a received
// block only when its length is exactly the size.
#include "foundation/SIDHolder.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// ACTIVE_SPELL_ADD (636): +2 the key's id (low 16 bits), +4 its kind, +6 the
// entry source's id (low 16 bits), +8 its kind, +12 the skill id, +16 the
// level, +20 the remaining and +24 the total time (ms), +28 the positive flag.
struct SGCM_ActiveSpellAdd
{
    static constexpr uint32_t kSize = 32;
    SIDHolder m_Key;
    SIDHolder m_Source;
    uint32_t m_SkillId = 0;
    int32_t m_Level = 0;
    float m_RemainingTime = 0.0f;
    float m_TotalTime = 0.0f;
    bool m_Positive = false;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ActiveSpellAdd& out);
};

// ACTIVE_SPELL_DELETE (637): +2 the key's id (low 16 bits), +4 its kind.
struct SGCM_ActiveSpellDelete
{
    static constexpr uint32_t kSize = 6;
    SIDHolder m_Key;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ActiveSpellDelete& out);
};
