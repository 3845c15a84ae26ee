#pragma once
// The fixed-layout messages of the character profile's shared changes: lair
// generators, story data, checkpoints and the ink monster's summon spell.
// ADD_STORYDATA (634) carries the name as an archive string instead.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// BUILD_GENERATOR (534) and DESTROY_GENERATOR (535): +4 the generator slot.
struct SGCM_GeneratorSlot
{
    static constexpr uint32_t kSize = 8;
    int32_t m_Id = EGCM_BUILD_GENERATOR;
    int32_t m_Slot = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    // Takes either id.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_GeneratorSlot& out);
};

// ACTIVATE_CHECKPOINT (545): +4 the checkpoint index.
struct SGCM_ActivateCheckpoint
{
    static constexpr uint32_t kSize = 8;
    int32_t m_Index = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ActivateCheckpoint& out);
};

// DELETE_STORYDATA (635): +4 the hash of the story-data name.
struct SGCM_DeleteStoryData
{
    static constexpr uint32_t kSize = 8;
    uint32_t m_Hash = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_DeleteStoryData& out);
};

// DISABLE_SPELL (656): +2 the unit id's low 16 bits, +4 the skill key's low
// 16 bits, +6 disabled (1) or enabled (0).
struct SGCM_DisableSpell
{
    static constexpr uint32_t kSize = 8;
    uint16_t m_UnitId = 0;
    uint16_t m_SkillKey = 0;
    uint8_t m_Disabled = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_DisableSpell& out);
};

// BADASS_EVENT (640): +2 the deed event type, +3 zero, +4 the parameter, +8
// the count.
struct SGCM_BadassEvent
{
    static constexpr uint32_t kSize = 12;
    uint8_t m_Type = 0;
    int32_t m_Parameter = 0;
    int32_t m_Count = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BadassEvent& out);
};
