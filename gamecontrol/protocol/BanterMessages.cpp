/*
 * Writes a banter request as a fixed 20-byte block and reads it back at the same offsets; the
 * delay is corrected on reading, so a receiver gets a finite wait of zero or more whatever the
 * sender put in.
 */
#include "gamecontrol/protocol/BanterMessages.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <cmath>

CGameMessageRecord<SGCM_PlayBanter::kSize> SGCM_PlayBanter::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_PLAY_BANTER);
    record.Put<2>(m_HeroId);
    record.Put<4>(m_BanterId);
    record.Put<8>(m_OnceOnly);
    record.Put<9>(m_Override);
    record.Put<12>(m_Delay);
    record.Put<16>(m_SpeakerId);
    record.Put<18>(m_SpeakerKind);
    return record;
}

bool SGCM_PlayBanter::Read(const uint8_t* block, uint32_t length, SGCM_PlayBanter& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_PLAY_BANTER)
        return false;
    out.m_HeroId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_BanterId = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_OnceOnly = GetGameMessageField<kSize, 8, uint8_t>(block);
    out.m_Override = GetGameMessageField<kSize, 9, uint8_t>(block);
    const float delay = GetGameMessageField<kSize, 12, float>(block);
    // The finite test is needed beside the comparison because positive infinity is greater than 0:
    // 1500 stays 1500, while infinity, NaN and -250 become 0.
    out.m_Delay = std::isfinite(delay) && delay > 0.0f ? delay : 0.0f;
    out.m_SpeakerId = GetGameMessageField<kSize, 16, uint16_t>(block);
    out.m_SpeakerKind = GetGameMessageField<kSize, 18, uint8_t>(block);
    return true;
}
