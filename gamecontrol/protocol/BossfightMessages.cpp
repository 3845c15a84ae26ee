/*
 * Converts the boss fight messages between structs and blocks, in two forms. Fixed blocks are
 * built by ToRecord and read at the same offsets once id and exact length match. The two messages
 * that carry a variable name have no fixed length, so Write puts their fields into an archive and
 * Read takes them out in the same order. A Read that returns false leaves its output as it was.
 */
#include "gamecontrol/protocol/BossfightMessages.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

namespace
{
bool IsBossfightRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    // The null test guards the id lookup, and the exact length guards the field reads, which are
    // not told how long the block is.
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}

// The archive behind a block of the id; false for another id.
bool OpenBossfightArchive(const uint8_t* block, uint32_t length, int32_t id, C2Archive& archive)
{
    if (block == nullptr || GetGameMessageBlockId(block, length) != id)
        return false;
    // No length is demanded here, since a name can be long or short; a payload that ends early
    // shows up as an overrun in the caller's reads.
    UnpackGameMessageArchive(block, length, archive);
    return true;
}

// The state fields are 32 bits on the wire; the receivers keep the low byte.
int32_t LowByteState(int32_t state)
{
    // The mask leaves 0 to 255, so 258 becomes 2 and -1 becomes 255; a negative state does not
    // come out.
    return static_cast<int32_t>(static_cast<uint8_t>(state & 0xFF));
}
} // namespace

CGameMessageRecord<SGCM_BossfightChangeState::kSize> SGCM_BossfightChangeState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BOSSFIGHT_CHANGE_STATE);
    record.Put<4>(m_Key);
    // The state goes out whole; the cut to one byte happens in Read.
    record.Put<8>(m_State);
    return record;
}

bool SGCM_BossfightChangeState::Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeState& out)
{
    if (!IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_CHANGE_STATE))
        return false;
    out.m_Key = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_State = LowByteState(GetGameMessageField<kSize, 8, int32_t>(block));
    return true;
}

CGameMessageRecord<SGCM_BossfightChangeTaskState::kSize> SGCM_BossfightChangeTaskState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BOSSFIGHT_CHANGE_TASK_STATE);
    record.Put<4>(m_Key);
    record.Put<8>(m_TaskHash);
    record.Put<12>(m_State);
    return record;
}

bool SGCM_BossfightChangeTaskState::Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeTaskState& out)
{
    if (!IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_CHANGE_TASK_STATE))
        return false;
    out.m_Key = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_TaskHash = GetGameMessageField<kSize, 8, uint32_t>(block);
    out.m_State = LowByteState(GetGameMessageField<kSize, 12, int32_t>(block));
    return true;
}

void SGCM_BossfightChangeVariable::Write(C2Archive& archive) const
{
    // Read takes the fields in this same order. The name's length varies, so the value and the
    // flag have no fixed place, and both methods must change together.
    archive.WriteInt32(m_Key);
    archive.WriteString(m_Name);
    archive.WriteInt32(m_Value);
    archive.WriteBool(m_Add);
}

bool SGCM_BossfightChangeVariable::Read(const uint8_t* block, uint32_t length, SGCM_BossfightChangeVariable& out)
{
    C2Archive archive;
    if (!OpenBossfightArchive(block, length, EGCM_BOSSFIGHT_CHANGE_VARIABLE, archive))
        return false;
    // Filled aside and copied only after the overrun test, so a block cut inside the value does
    // not leave the caller a new name with an old value.
    SGCM_BossfightChangeVariable read;
    archive.ReadInt32(read.m_Key);
    archive.SerializeString(read.m_Name);
    archive.ReadInt32(read.m_Value);
    archive.ReadBool(read.m_Add);
    if (archive.HasOverrun())
        return false;
    out = read;
    return true;
}

CGameMessageRecord<SGCM_BossfightEnter::kSize> SGCM_BossfightEnter::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BOSSFIGHT_ENTER);
    record.Put<4>(m_Key);
    return record;
}

bool SGCM_BossfightEnter::Read(const uint8_t* block, uint32_t length, SGCM_BossfightEnter& out)
{
    if (!IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_ENTER))
        return false;
    out.m_Key = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

bool SGCM_BossfightLeave::Read(const uint8_t* block, uint32_t length)
{
    return IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_LEAVE);
}

CGameMessageRecord<SGCM_BossfightSetState::kSize> SGCM_BossfightSetState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BOSSFIGHT_SET_STATE);
    record.Put<4>(m_State);
    return record;
}

bool SGCM_BossfightSetState::Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetState& out)
{
    if (!IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_SET_STATE))
        return false;
    // Taken with all 32 bits, unlike the states of the other records here: 258 stays 258.
    out.m_State = GetGameMessageField<kSize, 4, int32_t>(block);
    return true;
}

void SGCM_BossfightSetVariable::Write(C2Archive& archive) const
{
    archive.WriteString(m_Name);
    archive.WriteInt32(m_Value);
}

bool SGCM_BossfightSetVariable::Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetVariable& out)
{
    C2Archive archive;
    if (!OpenBossfightArchive(block, length, EGCM_BOSSFIGHT_SET_VARIABLE, archive))
        return false;
    SGCM_BossfightSetVariable read;
    archive.SerializeString(read.m_Name);
    archive.ReadInt32(read.m_Value);
    if (archive.HasOverrun())
        return false;
    out = read;
    return true;
}

CGameMessageRecord<SGCM_BossfightSetTaskState::kSize> SGCM_BossfightSetTaskState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_BOSSFIGHT_SET_TASK_STATE);
    // This message has no key, unlike the change request, so hash and state sit four bytes earlier
    // than there.
    record.Put<4>(m_TaskHash);
    record.Put<8>(m_State);
    return record;
}

bool SGCM_BossfightSetTaskState::Read(const uint8_t* block, uint32_t length, SGCM_BossfightSetTaskState& out)
{
    if (!IsBossfightRecord(block, length, kSize, EGCM_BOSSFIGHT_SET_TASK_STATE))
        return false;
    out.m_TaskHash = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_State = LowByteState(GetGameMessageField<kSize, 8, int32_t>(block));
    return true;
}
