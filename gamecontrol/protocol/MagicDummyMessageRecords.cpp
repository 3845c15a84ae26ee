/*
 * Converts the update, travel and destroy messages of a spell between structs and fixed-layout
 * blocks. Each ToRecord places its fields at fixed byte offsets, and the matching Read first
 * passes the block through one shared check, then takes the fields from the same offsets. Vectors
 * go through a pair of helpers that keep their three floats together.
 */
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

namespace
{
// A vector fills 12 bytes from OFFSET on, so the next field can start at OFFSET + 12 at the
// earliest. SIZE is deduced from the record, which is why callers name only the offset.
template <uint32_t OFFSET, uint32_t SIZE> void MagicPutVector(CGameMessageRecord<SIZE>& record, const D3DXVECTOR3& v)
{
    record.template Put<OFFSET>(v.x);
    record.template Put<OFFSET + 4>(v.y);
    record.template Put<OFFSET + 8>(v.z);
}

template <uint32_t SIZE, uint32_t OFFSET> D3DXVECTOR3 MagicGetVector(const uint8_t* block)
{
    return D3DXVECTOR3(GetGameMessageField<SIZE, OFFSET, float>(block), GetGameMessageField<SIZE, OFFSET + 4, float>(block),
                       GetGameMessageField<SIZE, OFFSET + 8, float>(block));
}

// The null and length tests run before the id is read from the block. The length must equal the
// record's size exactly.
bool IsMagicRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}
} // namespace

CGameMessageRecord<SGCM_MagicUpdate::kSize> SGCM_MagicUpdate::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_MAGIC_UPDATE);
    record.Put<2>(m_CastId);
    MagicPutVector<4>(record, m_Position);
    // The three vectors lie back to back: 4 to 15, 16 to 27 and 28 to 39, which puts the time at
    // 40.
    MagicPutVector<16>(record, m_Direction);
    MagicPutVector<28>(record, m_TargetPoint);
    record.Put<40>(m_Time);
    record.Put<44>(m_CasterKind);
    record.Put<46>(m_CasterId);
    return record;
}

bool SGCM_MagicUpdate::Read(const uint8_t* block, uint32_t length, SGCM_MagicUpdate& out)
{
    if (!IsMagicRecord(block, length, kSize, EGCM_MAGIC_UPDATE))
        return false;
    out.m_CastId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Position = MagicGetVector<kSize, 4>(block);
    out.m_Direction = MagicGetVector<kSize, 16>(block);
    out.m_TargetPoint = MagicGetVector<kSize, 28>(block);
    out.m_Time = GetGameMessageField<kSize, 40, uint32_t>(block);
    out.m_CasterKind = GetGameMessageField<kSize, 44, uint8_t>(block);
    // The caster's kind is the single byte at 44, so byte 45 is skipped and the 16-bit id starts
    // at 46.
    out.m_CasterId = GetGameMessageField<kSize, 46, uint16_t>(block);
    return true;
}

CGameMessageRecord<SGCM_MagicTraveling::kSize> SGCM_MagicTraveling::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_MAGIC_TRAVELING);
    record.Put<4>(m_Time);
    record.Put<8>(m_CastId);
    MagicPutVector<12>(record, m_Start);
    MagicPutVector<24>(record, m_End);
    record.Put<36>(m_Speed);
    record.Put<40>(m_ImpactWithGround);
    return record;
}

bool SGCM_MagicTraveling::Read(const uint8_t* block, uint32_t length, SGCM_MagicTraveling& out)
{
    if (!IsMagicRecord(block, length, kSize, EGCM_MAGIC_TRAVELING))
        return false;
    out.m_Time = GetGameMessageField<kSize, 4, uint32_t>(block);
    // Two bytes are read here, and 10 and 11 are passed over before the start point at 12.
    out.m_CastId = GetGameMessageField<kSize, 8, uint16_t>(block);
    out.m_Start = MagicGetVector<kSize, 12>(block);
    out.m_End = MagicGetVector<kSize, 24>(block);
    out.m_Speed = GetGameMessageField<kSize, 36, float>(block);
    out.m_ImpactWithGround = GetGameMessageField<kSize, 40, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_MagicDestroy::kSize> SGCM_MagicDestroy::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_MAGIC_DESTROY);
    record.Put<4>(m_CastId);
    return record;
}

bool SGCM_MagicDestroy::Read(const uint8_t* block, uint32_t length, SGCM_MagicDestroy& out)
{
    if (!IsMagicRecord(block, length, kSize, EGCM_MAGIC_DESTROY))
        return false;
    // The cast id is read as 32 bits here, but as 16 bits in the update and travel messages.
    out.m_CastId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}
