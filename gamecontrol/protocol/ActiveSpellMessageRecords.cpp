/*
 * Turns the two messages of the active-spells list, add and delete, into fixed blocks and back. A
 * sender fills the struct and calls ToRecord; a receiver hands the raw block to Read, which checks
 * it before touching the output. Writer and reader each spell out the byte offsets, so a change to
 * one must be made in the other and, if the block grows, in kSize.
 */
#include "gamecontrol/protocol/ActiveSpellMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

namespace
{
bool IsActiveSpellRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    // The length is matched exactly before any field is taken, because the field reads below are
    // given the block but not its length.
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}
} // namespace

CGameMessageRecord<SGCM_ActiveSpellAdd::kSize> SGCM_ActiveSpellAdd::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_ACTIVE_SPELL_ADD);
    // Only the low 16 bits travel, so a key id of 65537 arrives as 1; ids must stay below 65536 to
    // match on the other side.
    record.Put<2>(static_cast<uint16_t>(m_Key.id));
    record.Put<4>(static_cast<uint8_t>(m_Key.kind));
    record.Put<6>(static_cast<uint16_t>(m_Source.id));
    record.Put<8>(static_cast<uint8_t>(m_Source.kind));
    record.Put<12>(m_SkillId);
    record.Put<16>(m_Level);
    record.Put<20>(m_RemainingTime);
    record.Put<24>(m_TotalTime);
    record.Put<28>(static_cast<uint8_t>(m_Positive ? 1 : 0));
    return record;
}

bool SGCM_ActiveSpellAdd::Read(const uint8_t* block, uint32_t length, SGCM_ActiveSpellAdd& out)
{
    if (!IsActiveSpellRecord(block, length, kSize, EGCM_ACTIVE_SPELL_ADD))
        return false;
    out.m_Key = SIDHolder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 4, uint8_t>(block)),
                          GetGameMessageField<kSize, 2, uint16_t>(block));
    out.m_Source = SIDHolder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 8, uint8_t>(block)),
                             GetGameMessageField<kSize, 6, uint16_t>(block));
    out.m_SkillId = GetGameMessageField<kSize, 12, uint32_t>(block);
    out.m_Level = GetGameMessageField<kSize, 16, int32_t>(block);
    out.m_RemainingTime = GetGameMessageField<kSize, 20, float>(block);
    out.m_TotalTime = GetGameMessageField<kSize, 24, float>(block);
    // Any non-zero byte counts as positive, though the writer puts just 0 or 1.
    out.m_Positive = GetGameMessageField<kSize, 28, uint8_t>(block) != 0;
    return true;
}

CGameMessageRecord<SGCM_ActiveSpellDelete::kSize> SGCM_ActiveSpellDelete::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_ACTIVE_SPELL_DELETE);
    record.Put<2>(static_cast<uint16_t>(m_Key.id));
    record.Put<4>(static_cast<uint8_t>(m_Key.kind));
    return record;
}

bool SGCM_ActiveSpellDelete::Read(const uint8_t* block, uint32_t length, SGCM_ActiveSpellDelete& out)
{
    if (!IsActiveSpellRecord(block, length, kSize, EGCM_ACTIVE_SPELL_DELETE))
        return false;
    out.m_Key = SIDHolder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 4, uint8_t>(block)),
                          GetGameMessageField<kSize, 2, uint16_t>(block));
    return true;
}
