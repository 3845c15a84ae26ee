#pragma once
// The messages of a running NPC conversation: the realm master tells the
// users what to show (start, line, answer options, finish, skip, fade), the
// talking user's machine sends its values, its choice and its skips back.
// Fixed records are written field by field; the rest are archive payloads.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

class C2Archive;

// CONVERSATION_START (528): +2 the NPC's unit id (low 16 bits), +4 its holder
// kind, one byte of padding, +6 the talking user's id.
struct SGCM_ConversationStart
{
    static constexpr uint32_t kSize = 8;
    uint16_t m_NpcId = 0;
    uint8_t m_NpcKind = 0;
    uint16_t m_UserId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ConversationStart& out);
};

// CONVERSATION_FINISH (529): the id alone.
struct SGCM_ConversationFinish
{
    static constexpr uint32_t kSize = 2;

    CGameMessageRecord<kSize> ToRecord() const { return CGameMessageRecord<kSize>(EGCM_CONVERSATION_FINISH); }
    static bool Read(const uint8_t* block, uint32_t length);
};

// SKIP_CUTSCENE (543): +2 the flag (1 go on to the next line, 0 skip ahead),
// one byte of padding. Any non-zero flag reads as 1.
struct SGCM_SkipCutscene
{
    static constexpr uint32_t kSize = 4;
    uint8_t m_Flag = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SkipCutscene& out);
};

// CONVERSATION_SELECT (547): two bytes of padding, +4 the chosen position.
struct SGCM_ConversationSelect
{
    static constexpr uint32_t kSize = 8;
    uint32_t m_Position = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ConversationSelect& out);
};

// FADE_CUTSCENE (654): two bytes of padding, +4 the fade mode, +8 the fade time in ms.
struct SGCM_FadeCutscene
{
    static constexpr uint32_t kSize = 12;
    int32_t m_Mode = 0;
    int32_t m_Time = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_FadeCutscene& out);
};

// CONVERSATION_NODE (530), archive: speaker unit id, speaker holder kind,
// text key, voice file name, display time (-1 the sentence's own length, 0
// until stopped).
struct SGCM_ConversationNode
{
    int32_t m_SpeakerId = 0;
    int32_t m_SpeakerKind = 0;
    C2String m_TextKey;
    C2String m_VoiceFile;
    float m_DisplayTime = -1.0f;

    void Write(C2Archive& archive) const;
    // The whole block, id included; false for another id or a short payload.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ConversationNode& out);
};

// CONVERSATION_OPTIONS (531), archive: count, then position and text key of
// each option in ascending position order. No entries: no options.
struct SGCM_ConversationOptions
{
    A2Map<int32_t, C2String> m_Options;

    void Write(C2Archive& archive) const;
    // A count that the bytes left cannot hold refuses the block.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ConversationOptions& out);
};

// CONVERSATION_VARIABLES (548), archive: count and pairs of variable kind and
// value, then count and pairs of item properties id and carried count, each
// in ascending key order.
struct SGCM_ConversationVariables
{
    A2Map<uint32_t, int32_t> m_Variables;
    A2Map<uint32_t, int32_t> m_Items;

    void Write(C2Archive& archive) const;
    // Each count is checked against the bytes left (8 a pair) before it is
    // read; a block that does not hold what it counts is refused.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_ConversationVariables& out);
};
