/*
 * Turns the two trap messages into fixed-size blocks and back. ToRecord writes each field at its
 * byte offset and Read takes it from the same offset with the member's width, so a layout change
 * has to be made on both sides.
 */
#include "gamecontrol/protocol/LairMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

CGameMessageRecord<SGCM_BuildTrap::kSize> SGCM_BuildTrap::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BUILD_TRAP);
    record.Put<2>(m_UnitId);
    record.Put<4>(m_TypeId);
    record.Put<8>(m_CellX);
    record.Put<12>(m_CellY);
    record.Put<16>(m_Direction);
    return record;
}

bool SGCM_BuildTrap::Read(const uint8_t* block, uint32_t length, SGCM_BuildTrap& out)
{
    // All tests stand before the first write, so a refused block leaves out as it was. A longer
    // block is refused as well as a shorter one.
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_BUILD_TRAP)
        return false;
    out.m_UnitId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_TypeId = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_CellX = GetGameMessageField<kSize, 8, int32_t>(block);
    out.m_CellY = GetGameMessageField<kSize, 12, int32_t>(block);
    out.m_Direction = GetGameMessageField<kSize, 16, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_DestroyTrap::kSize> SGCM_DestroyTrap::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_DESTROY_TRAP);
    record.Put<4>(m_UnitId);
    return record;
}

bool SGCM_DestroyTrap::Read(const uint8_t* block, uint32_t length, SGCM_DestroyTrap& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_DESTROY_TRAP)
        return false;
    out.m_UnitId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}
