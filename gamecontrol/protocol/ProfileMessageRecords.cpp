/*
 * Packs the profile's small messages into fixed-size blocks and unpacks them again. ToRecord and
 * Read of a message mirror each other, so offsets and widths must change in both together. The
 * Reads share IsProfileRecord as their gate and fill out only once it has passed, so a refused
 * block leaves out as it was.
 */
#include "gamecontrol/protocol/ProfileMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

namespace
{
// The tests run from left to right, so the id is looked up only in a non-null block of exactly the
// expected size; a longer block is refused just like a shorter one.
bool IsProfileRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}
} // namespace

CGameMessageRecord<SGCM_GeneratorSlot::kSize> SGCM_GeneratorSlot::ToRecord() const
{
    // One layout serves two messages, so the id comes from the field. It has to be one of the two
    // that Read takes, or the receiving side refuses the block.
    CGameMessageRecord<kSize> record(m_Id);
    record.Put<4>(m_Slot);
    return record;
}

bool SGCM_GeneratorSlot::Read(const uint8_t* block, uint32_t length, SGCM_GeneratorSlot& out)
{
    const int32_t id = GetGameMessageBlockId(block, length);
    if (id != EGCM_BUILD_GENERATOR && id != EGCM_DESTROY_GENERATOR)
        return false;
    if (!IsProfileRecord(block, length, kSize, id))
        return false;
    // Kept so that the caller can tell building from destroying, as the slot alone does not say
    // which was meant.
    out.m_Id = id;
    out.m_Slot = GetGameMessageField<kSize, 4, int32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_ActivateCheckpoint::kSize> SGCM_ActivateCheckpoint::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_ACTIVATE_CHECKPOINT);
    record.Put<4>(m_Index);
    return record;
}

bool SGCM_ActivateCheckpoint::Read(const uint8_t* block, uint32_t length, SGCM_ActivateCheckpoint& out)
{
    if (!IsProfileRecord(block, length, kSize, EGCM_ACTIVATE_CHECKPOINT))
        return false;
    out.m_Index = GetGameMessageField<kSize, 4, int32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_DeleteStoryData::kSize> SGCM_DeleteStoryData::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_DELETE_STORYDATA);
    record.Put<4>(m_Hash);
    return record;
}

bool SGCM_DeleteStoryData::Read(const uint8_t* block, uint32_t length, SGCM_DeleteStoryData& out)
{
    if (!IsProfileRecord(block, length, kSize, EGCM_DELETE_STORYDATA))
        return false;
    out.m_Hash = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_DisableSpell::kSize> SGCM_DisableSpell::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_DISABLE_SPELL);
    record.Put<2>(m_UnitId);
    // The member is already 16 bits wide, so a wider key is cut when it is assigned, before
    // packing: 65541 would travel as 5.
    record.Put<4>(m_SkillKey);
    record.Put<6>(m_Disabled);
    return record;
}

bool SGCM_DisableSpell::Read(const uint8_t* block, uint32_t length, SGCM_DisableSpell& out)
{
    if (!IsProfileRecord(block, length, kSize, EGCM_DISABLE_SPELL))
        return false;
    out.m_UnitId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_SkillKey = GetGameMessageField<kSize, 4, uint16_t>(block);
    out.m_Disabled = GetGameMessageField<kSize, 6, uint8_t>(block);
    return true;
}

// Byte 3 is never written: the record leaves it zero.
static_assert(SGCM_BadassEvent::kSize == 12, "BADASS_EVENT is 12 bytes");

CGameMessageRecord<SGCM_BadassEvent::kSize> SGCM_BadassEvent::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BADASS_EVENT);
    record.Put<2>(m_Type);
    record.Put<4>(m_Parameter);
    record.Put<8>(m_Count);
    return record;
}

bool SGCM_BadassEvent::Read(const uint8_t* block, uint32_t length, SGCM_BadassEvent& out)
{
    if (!IsProfileRecord(block, length, kSize, EGCM_BADASS_EVENT))
        return false;
    out.m_Type = GetGameMessageField<kSize, 2, uint8_t>(block);
    out.m_Parameter = GetGameMessageField<kSize, 4, int32_t>(block);
    out.m_Count = GetGameMessageField<kSize, 8, int32_t>(block);
    return true;
}
