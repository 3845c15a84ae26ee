/*
 * Packs two object messages into fixed-size blocks and unpacks them again. ToRecord starts a
 * record from the message id and puts the fields at fixed byte offsets; Read checks the block and
 * fetches them from the same offsets. An offset or width changed in one must change in the other
 * too.
 */
#include "gamecontrol/protocol/ObjectMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

CGameMessageRecord<SGCM_TempObjectEnable::kSize> SGCM_TempObjectEnable::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_TEMP_OBJECT_ENABLE);
    record.Put<4>(m_Obstacles);
    record.Put<8>(m_On);
    return record;
}

bool SGCM_TempObjectEnable::Read(const uint8_t* block, uint32_t length, SGCM_TempObjectEnable& out)
{
    // The tests stop at the first failure, so the id is looked up only in a non-null block of the
    // right length, and a refusal leaves out untouched.
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_TEMP_OBJECT_ENABLE)
        return false;
    out.m_Obstacles = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_On = GetGameMessageField<kSize, 8, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_InteractByIndex::kSize> SGCM_InteractByIndex::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_INTERACT_BY_INDEX);
    record.Put<2>(m_HeroId);
    record.Put<4>(m_TargetKind);
    record.Put<6>(m_TargetId);
    record.Put<8>(m_Index);
    return record;
}

bool SGCM_InteractByIndex::Read(const uint8_t* block, uint32_t length, SGCM_InteractByIndex& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_INTERACT_BY_INDEX)
        return false;
    out.m_HeroId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_TargetKind = GetGameMessageField<kSize, 4, uint8_t>(block);
    out.m_TargetId = GetGameMessageField<kSize, 6, uint16_t>(block);
    out.m_Index = GetGameMessageField<kSize, 8, int32_t>(block);
    return true;
}
