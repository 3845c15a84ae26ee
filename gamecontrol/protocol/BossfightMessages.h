#pragma once
// The boss fights' messages. A local copy asks the host for changes
// (CHANGE_STATE 571, CHANGE_TASK_STATE 572, CHANGE_VARIABLE 573); the host
// copy tells its users (ENTER 643, LEAVE 644, SET_STATE 645, SET_VARIABLE 646,
// SET_TASK_STATE 647). Records are fixed blocks (id, two bytes of padding,
// then the fields); 573 and 646 are archive payloads. Each reader refuses a
// block of another id or length, and a cut or overlong archive.
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

class C2Archive;

// 571: +4 key, +8 state (the host reads its low byte).
struct SGCM_BossfightChangeState
{
    static constexpr uint32_t kSize = 12;
    uint32_t m_Key = 0;
    int32_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeState& out);
};

// 572: +4 key, +8 task hash, +12 state (low byte read).
struct SGCM_BossfightChangeTaskState
{
    static constexpr uint32_t kSize = 16;
    uint32_t m_Key = 0;
    uint32_t m_TaskHash = 0;
    int32_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeTaskState& out);
};

// 573, archive: key, variable name, value, add.
struct SGCM_BossfightChangeVariable
{
    uint32_t m_Key = 0;
    C2String m_Name;
    int32_t m_Value = 0;
    bool m_Add = false;

    void Write(C2Archive& archive) const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeVariable& out);
};

// 643: +4 key.
struct SGCM_BossfightEnter
{
    static constexpr uint32_t kSize = 8;
    uint32_t m_Key = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightEnter& out);
};

// 644: the id alone.
struct SGCM_BossfightLeave
{
    static constexpr uint32_t kSize = 2;

    CGameMessageRecord<kSize> ToRecord() const { return CGameMessageRecord<kSize>(EGCM_BOSSFIGHT_LEAVE); }
    static bool Read(const uint8_t* block, uint32_t length);
};

// 645: +4 state.
struct SGCM_BossfightSetState
{
    static constexpr uint32_t kSize = 8;
    int32_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetState& out);
};

// 646, archive: variable name, the value now stored.
struct SGCM_BossfightSetVariable
{
    C2String m_Name;
    int32_t m_Value = 0;

    void Write(C2Archive& archive) const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetVariable& out);
};

// 647: +4 task hash, +8 state (low byte read).
struct SGCM_BossfightSetTaskState
{
    static constexpr uint32_t kSize = 12;
    uint32_t m_TaskHash = 0;
    int32_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetTaskState& out);
};
