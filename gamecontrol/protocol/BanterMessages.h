#pragma once
// PLAY_BANTER (658): the realm master tells the other users of its realm to
// play a banter. 20 bytes: +2 hero id (uint16), +4 banter id, +8 once only,
// +9 override, two bytes of padding, +12 delay in ms (float), +16 speaker id
// (uint16), +18 speaker kind (uint8), one byte of padding.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

struct SGCM_PlayBanter
{
    static constexpr uint32_t kSize = 20;
    uint16_t m_HeroId = 0;
    uint32_t m_BanterId = 0;
    uint8_t m_OnceOnly = 0;
    uint8_t m_Override = 0;
    float m_Delay = 0.0f;
    uint16_t m_SpeakerId = 0;
    uint8_t m_SpeakerKind = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    // False for a block of another id or length. A delay that is not a
    // finite number, or is negative, reads as 0: such a request would never
    // run out of its wait.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_PlayBanter& out);
};
