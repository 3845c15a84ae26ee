/*
 * Turns messages about units and players into fixed-size blocks and back. ToRecord opens a record
 * with the message's kId and puts the fields at fixed byte offsets; Read is its mirror and must
 * use the same offsets and widths. IsBlockOf judges a block first, and if it refuses, out stays
 * untouched. Messages with floats fetch those through a CNumberReader, whose verdict comes after
 * out has been filled, so a caller may use out only when Read answers true.
 */
#include "gamecontrol/protocol/UnitMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <cmath>

namespace
{
// RECORD must offer kSize and kId. The tests stop at the first failure, so the id is looked up
// only in a non-null block of the exact length.
template <class RECORD> bool IsBlockOf(const uint8_t* block, uint32_t length)
{
    return block != nullptr && length == RECORD::kSize && GetGameMessageBlockId(block, length) == RECORD::kId;
}

// Puts x at OFFSET and y four bytes on, so a vector fills eight bytes: with OFFSET 8 it covers +8
// to +15, and the next field can start at +16. CNumberReader::Vector reads the same pair back.
template <uint32_t SIZE, uint32_t OFFSET> void PutVector(CGameMessageRecord<SIZE>& record, const D3DXVECTOR2& v)
{
    // The word template is needed because the type of record depends on SIZE; without it the <
    // would be parsed as a comparison.
    record.template Put<OFFSET>(v.x);
    record.template Put<OFFSET + 4>(v.y);
}

// The numbers of one received block. A float that is no finite number
// (NaN, an infinity) spoils the whole block: as a unit's position, speed,
// direction or force it would spread through every later step of the unit.
template <uint32_t SIZE> class CNumberReader
{
public:
    // Expects a block that has already passed IsBlockOf, since nothing here tests the pointer or
    // the length.
    explicit CNumberReader(const uint8_t* block) : m_block(block) {}

    // Hands back the value even when it is not finite, so that a Read can fetch all its fields in
    // a row and ask for the verdict once at the end.
    template <uint32_t OFFSET> float Float()
    {
        const float value = GetGameMessageField<SIZE, OFFSET, float>(m_block);
        // The flag can only fall from true to false; a good float after a bad one does not restore
        // it. The test relies on ordinary floating-point rules: a build option that assumes finite
        // maths could remove it.
        m_finite = m_finite && std::isfinite(value);
        return value;
    }
    template <uint32_t OFFSET> D3DXVECTOR2 Vector()
    {
        const float x = Float<OFFSET>();
        return D3DXVECTOR2(x, Float<OFFSET + 4>());
    }
    // Speaks only for the floats fetched so far, so it must be asked after the last one. Integers
    // read directly with GetGameMessageField do not affect it.
    bool AllFinite() const { return m_finite; }

private:
    // Borrowed, not copied: the block has to stay alive as long as the reader is used.
    const uint8_t* m_block;
    bool m_finite = true;
};
} // namespace

CGameMessageRecord<SGCM_Resurrect::kSize> SGCM_Resurrect::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    // This id travels in 32 bits and sits at +4. The messages with a 16-bit id can place it at +2
    // instead, so the two forms are not interchangeable.
    record.Put<4>(m_HeroId);
    return record;
}

bool SGCM_Resurrect::Read(const uint8_t* block, uint32_t length, SGCM_Resurrect& out)
{
    // There are no floats in this message, so passing the block test is enough for a true answer.
    if (!IsBlockOf<SGCM_Resurrect>(block, length))
        return false;
    out.m_HeroId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_SetPlayerEnemy::kSize> SGCM_SetPlayerEnemy::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    // Both ids have the same width, so swapping their offsets on one side only would pass every
    // check in Read and still exchange the two players.
    record.Put<2>(m_PlayerId);
    record.Put<4>(m_OtherId);
    record.Put<6>(m_Enemy);
    return record;
}

bool SGCM_SetPlayerEnemy::Read(const uint8_t* block, uint32_t length, SGCM_SetPlayerEnemy& out)
{
    if (!IsBlockOf<SGCM_SetPlayerEnemy>(block, length))
        return false;
    out.m_PlayerId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_OtherId = GetGameMessageField<kSize, 4, uint16_t>(block);
    out.m_Enemy = GetGameMessageField<kSize, 6, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_PvpSetTeam::kSize> SGCM_PvpSetTeam::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_HeroId);
    record.Put<4>(m_Team);
    return record;
}

bool SGCM_PvpSetTeam::Read(const uint8_t* block, uint32_t length, SGCM_PvpSetTeam& out)
{
    if (!IsBlockOf<SGCM_PvpSetTeam>(block, length))
        return false;
    out.m_HeroId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Team = GetGameMessageField<kSize, 4, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_RemoveInkMonster::kSize> SGCM_RemoveInkMonster::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<4>(m_UserId);
    return record;
}

bool SGCM_RemoveInkMonster::Read(const uint8_t* block, uint32_t length, SGCM_RemoveInkMonster& out)
{
    if (!IsBlockOf<SGCM_RemoveInkMonster>(block, length))
        return false;
    out.m_UserId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_RequestSoldier::kSize> SGCM_RequestSoldier::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<4>(m_SoldierId);
    return record;
}

bool SGCM_RequestSoldier::Read(const uint8_t* block, uint32_t length, SGCM_RequestSoldier& out)
{
    if (!IsBlockOf<SGCM_RequestSoldier>(block, length))
        return false;
    out.m_SoldierId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_SoldierThrow::kSize> SGCM_SoldierThrow::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    // Read back as a single byte; the vectors start at +8, which leaves a gap after it.
    record.Put<4>(m_Hit);
    PutVector<kSize, 8>(record, m_Position);
    PutVector<kSize, 16>(record, m_Direction);
    // PutVector takes two-float vectors, so the three parts are put one by one: +24, +28 and +32,
    // with the force next at +36.
    record.Put<24>(m_ThrowVector.x);
    record.Put<28>(m_ThrowVector.y);
    record.Put<32>(m_ThrowVector.z);
    record.Put<36>(m_Force);
    return record;
}

bool SGCM_SoldierThrow::Read(const uint8_t* block, uint32_t length, SGCM_SoldierThrow& out)
{
    if (!IsBlockOf<SGCM_SoldierThrow>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Hit = GetGameMessageField<kSize, 4, uint8_t>(block);
    out.m_Position = numbers.Vector<8>();
    out.m_Direction = numbers.Vector<16>();
    // C++ leaves open which argument is evaluated first. That does no harm here, as each call
    // names its own offset and the finite flag ends up the same in any order.
    out.m_ThrowVector = D3DXVECTOR3(numbers.Float<24>(), numbers.Float<28>(), numbers.Float<32>());
    out.m_Force = numbers.Float<36>();
    // By now out is filled, even if one of the eight floats was bad; a false answer means its
    // contents must be dropped.
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierOrient::kSize> SGCM_SoldierOrient::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    // Here the stamp comes first and the 16-bit id follows at +8. SGCM_SoldierDirectMove has them
    // the other way round, with the id at +2 and the stamp at +8.
    record.Put<4>(m_Stamp);
    record.Put<8>(m_SoldierId);
    PutVector<kSize, 12>(record, m_Facing);
    return record;
}

bool SGCM_SoldierOrient::Read(const uint8_t* block, uint32_t length, SGCM_SoldierOrient& out)
{
    if (!IsBlockOf<SGCM_SoldierOrient>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_Stamp = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_SoldierId = GetGameMessageField<kSize, 8, uint16_t>(block);
    out.m_Facing = numbers.Vector<12>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierGoto::kSize> SGCM_SoldierGoto::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    // The two points are equal in size, +4 to +11 and +12 to +19, so an exchange of their offsets
    // would go unnoticed by Read.
    PutVector<kSize, 4>(record, m_Target);
    PutVector<kSize, 12>(record, m_FacePoint);
    return record;
}

bool SGCM_SoldierGoto::Read(const uint8_t* block, uint32_t length, SGCM_SoldierGoto& out)
{
    if (!IsBlockOf<SGCM_SoldierGoto>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Target = numbers.Vector<4>();
    out.m_FacePoint = numbers.Vector<12>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierDirectMove::kSize> SGCM_SoldierDirectMove::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_UnitId);
    // The kind is one byte, and the stamp does not follow until +8, so that the 32-bit value lies
    // at a multiple of four.
    record.Put<4>(m_Kind);
    record.Put<8>(m_Stamp);
    PutVector<kSize, 12>(record, m_Direction);
    return record;
}

bool SGCM_SoldierDirectMove::Read(const uint8_t* block, uint32_t length, SGCM_SoldierDirectMove& out)
{
    if (!IsBlockOf<SGCM_SoldierDirectMove>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_UnitId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Kind = GetGameMessageField<kSize, 4, uint8_t>(block);
    out.m_Stamp = GetGameMessageField<kSize, 8, uint32_t>(block);
    out.m_Direction = numbers.Vector<12>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierForceTurn::kSize> SGCM_SoldierForceTurn::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    PutVector<kSize, 4>(record, m_FacePoint);
    return record;
}

bool SGCM_SoldierForceTurn::Read(const uint8_t* block, uint32_t length, SGCM_SoldierForceTurn& out)
{
    if (!IsBlockOf<SGCM_SoldierForceTurn>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_FacePoint = numbers.Vector<4>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierForceTurnSoldier::kSize> SGCM_SoldierForceTurnSoldier::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    // Both ids travel in 32 bits, at +4 and +8, unlike the 16-bit id of SGCM_SoldierForceTurn,
    // which turns the soldier to a point.
    record.Put<4>(m_SoldierId);
    record.Put<8>(m_FaceSoldierId);
    return record;
}

bool SGCM_SoldierForceTurnSoldier::Read(const uint8_t* block, uint32_t length, SGCM_SoldierForceTurnSoldier& out)
{
    if (!IsBlockOf<SGCM_SoldierForceTurnSoldier>(block, length))
        return false;
    out.m_SoldierId = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_FaceSoldierId = GetGameMessageField<kSize, 8, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_SoldierTeleport::kSize> SGCM_SoldierTeleport::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    PutVector<kSize, 4>(record, m_Target);
    return record;
}

bool SGCM_SoldierTeleport::Read(const uint8_t* block, uint32_t length, SGCM_SoldierTeleport& out)
{
    if (!IsBlockOf<SGCM_SoldierTeleport>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Target = numbers.Vector<4>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierPull::kSize> SGCM_SoldierPull::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    PutVector<kSize, 4>(record, m_Position);
    PutVector<kSize, 12>(record, m_Target);
    // Two vectors from +4 on take 16 bytes, which puts the speed at 4 + 16 = 20.
    record.Put<20>(m_Speed);
    return record;
}

bool SGCM_SoldierPull::Read(const uint8_t* block, uint32_t length, SGCM_SoldierPull& out)
{
    if (!IsBlockOf<SGCM_SoldierPull>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Position = numbers.Vector<4>();
    out.m_Target = numbers.Vector<12>();
    // Fetched through the reader like the vectors, so a NaN speed alone is enough to refuse the
    // message.
    out.m_Speed = numbers.Float<20>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierStopPull::kSize> SGCM_SoldierStopPull::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<4>(m_SoldierId);
    return record;
}

bool SGCM_SoldierStopPull::Read(const uint8_t* block, uint32_t length, SGCM_SoldierStopPull& out)
{
    if (!IsBlockOf<SGCM_SoldierStopPull>(block, length))
        return false;
    out.m_SoldierId = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_SoldierActivate::kSize> SGCM_SoldierActivate::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    PutVector<kSize, 4>(record, m_Position);
    PutVector<kSize, 12>(record, m_Direction);
    return record;
}

bool SGCM_SoldierActivate::Read(const uint8_t* block, uint32_t length, SGCM_SoldierActivate& out)
{
    if (!IsBlockOf<SGCM_SoldierActivate>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Position = numbers.Vector<4>();
    out.m_Direction = numbers.Vector<12>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierCatchUpSpeed::kSize> SGCM_SoldierCatchUpSpeed::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_SoldierId);
    record.Put<4>(m_Factor);
    return record;
}

bool SGCM_SoldierCatchUpSpeed::Read(const uint8_t* block, uint32_t length, SGCM_SoldierCatchUpSpeed& out)
{
    if (!IsBlockOf<SGCM_SoldierCatchUpSpeed>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_SoldierId = GetGameMessageField<kSize, 2, uint16_t>(block);
    // A plain GetGameMessageField would return the same number but leave the reader's flag at
    // true, and a NaN factor would then be accepted.
    out.m_Factor = numbers.Float<4>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_SoldierStop::kSize> SGCM_SoldierStop::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<4>(m_Stamp);
    record.Put<8>(m_UnitId);
    // The 16-bit id ends at +9, so the one-byte kind fits at +10, before the position at +12.
    record.Put<10>(m_Kind);
    PutVector<kSize, 12>(record, m_Position);
    return record;
}

bool SGCM_SoldierStop::Read(const uint8_t* block, uint32_t length, SGCM_SoldierStop& out)
{
    if (!IsBlockOf<SGCM_SoldierStop>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_Stamp = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_UnitId = GetGameMessageField<kSize, 8, uint16_t>(block);
    out.m_Kind = GetGameMessageField<kSize, 10, uint8_t>(block);
    out.m_Position = numbers.Vector<12>();
    return numbers.AllFinite();
}

CGameMessageRecord<SGCM_Respawn::kSize> SGCM_Respawn::ToRecord() const
{
    CGameMessageRecord<kSize> record(kId);
    record.Put<2>(m_UserId);
    PutVector<kSize, 4>(record, m_Position);
    PutVector<kSize, 12>(record, m_Direction);
    // Follows the two vectors, which end at +19.
    record.Put<20>(m_Protected);
    return record;
}

bool SGCM_Respawn::Read(const uint8_t* block, uint32_t length, SGCM_Respawn& out)
{
    if (!IsBlockOf<SGCM_Respawn>(block, length))
        return false;
    CNumberReader<kSize> numbers(block);
    out.m_UserId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_Position = numbers.Vector<4>();
    out.m_Direction = numbers.Vector<12>();
    // An integer byte has no non-finite form, so it bypasses the reader; the answer below rests on
    // the four floats of position and direction.
    out.m_Protected = GetGameMessageField<kSize, 20, uint8_t>(block);
    return numbers.AllFinite();
}
