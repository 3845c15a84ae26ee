/*
 * Converts message structs to fixed-size records and back, and packs several event messages
 * straight from their arguments. Each ToRecord has a matching Read at the same offsets, so an
 * offset or width must change in both. Read first passes the block through one test of pointer,
 * length and id, and leaves its output untouched when that fails. The Pack functions at the end
 * have no reader beside them.
 */
#include "gamecontrol/protocol/GameMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <algorithm>
#include <cstring>

namespace
{
// The length must match exactly. The field getter checks its offsets against the record size only
// when compiled, so this test is what keeps those reads inside the received block.
bool IsRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}
} // namespace

CGameMessageRecord<SGCM_CheckSum::kSize> SGCM_CheckSum::ToRecord() const
{
    // Bytes 2-3 and 14-15 carry no field and stay zero; the checksum starts at 4 to sit at a
    // multiple of its width.
    CGameMessageRecord<kSize> record(EGCM_CHECKSUM);
    record.Put<4>(m_Checksum);
    record.Put<8>(m_AdvanceLevel);
    record.Put<12>(m_HeroLevel);
    record.Put<13>(m_Safety);
    return record;
}

bool SGCM_CheckSum::Read(const uint8_t* block, uint32_t length, SGCM_CheckSum& out)
{
    if (!IsRecord(block, length, kSize, EGCM_CHECKSUM))
        return false;
    out.m_Checksum = GetGameMessageField<kSize, 4, int32_t>(block);
    out.m_AdvanceLevel = GetGameMessageField<kSize, 8, int32_t>(block);
    out.m_HeroLevel = GetGameMessageField<kSize, 12, uint8_t>(block);
    out.m_Safety = GetGameMessageField<kSize, 13, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_PlayerJoined::kSize> SGCM_PlayerJoined::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_PLAYER_JOINED);
    // The 80 units fill bytes 2 to 161, so the user id follows at 162. Bytes 164 to 167 stay zero
    // because the 64-bit id needs a multiple of 8, which is 168.
    char16_t name[kNameUnits] = {};
    // A name of 100 units gives 79 here, and the array's last unit stays zero as the terminator.
    const int32_t units = std::min<int32_t>(m_Name.GetLength(), static_cast<int32_t>(kNameUnits) - 1);
    for (int32_t i = 0; i < units; ++i)
        name[i] = m_Name.GetAt(i);
    record.PutBytes<2, sizeof(name)>(name);
    record.Put<162>(m_UserId);
    record.Put<168>(m_PlatformId);
    return record;
}

bool SGCM_PlayerJoined::Read(const uint8_t* block, uint32_t length, SGCM_PlayerJoined& out)
{
    if (!IsRecord(block, length, kSize, EGCM_PLAYER_JOINED))
        return false;
    // One zero unit more than the field holds ends the text even when a sender filled all 80
    // units.
    char16_t name[kNameUnits + 1] = {};
    std::memcpy(name, block + 2, kNameUnits * sizeof(char16_t));
    out.m_Name = C2String(name);
    out.m_UserId = GetGameMessageField<kSize, 162, uint16_t>(block);
    out.m_PlatformId = GetGameMessageField<kSize, 168, uint64_t>(block);
    return true;
}

CGameMessageRecord<SGCM_PlayerLeft::kSize> SGCM_PlayerLeft::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_PLAYER_LEFT);
    record.Put<2>(m_UserId);
    return record;
}

bool SGCM_PlayerLeft::Read(const uint8_t* block, uint32_t length, SGCM_PlayerLeft& out)
{
    if (!IsRecord(block, length, kSize, EGCM_PLAYER_LEFT))
        return false;
    out.m_UserId = GetGameMessageField<kSize, 2, uint16_t>(block);
    return true;
}

CGameMessageRecord<SGCM_SetUserState::kSize> SGCM_SetUserState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_SET_USER_STATE);
    record.Put<2>(m_UserId);
    // One byte at offset 4 makes this record 6 bytes long; USER_STATE puts an int32 at the same
    // offset and takes 8.
    record.Put<4>(m_State);
    return record;
}

bool SGCM_SetUserState::Read(const uint8_t* block, uint32_t length, SGCM_SetUserState& out)
{
    if (!IsRecord(block, length, kSize, EGCM_SET_USER_STATE))
        return false;
    out.m_UserId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_State = GetGameMessageField<kSize, 4, uint8_t>(block);
    return true;
}

CGameMessageRecord<SGCM_UserState::kSize> SGCM_UserState::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_USER_STATE);
    record.Put<2>(m_UserId);
    record.Put<4>(m_State);
    return record;
}

bool SGCM_UserState::Read(const uint8_t* block, uint32_t length, SGCM_UserState& out)
{
    if (!IsRecord(block, length, kSize, EGCM_USER_STATE))
        return false;
    out.m_UserId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_State = GetGameMessageField<kSize, 4, int32_t>(block);
    return true;
}

// The value's bits go out as a float, and the integer variant fills the same four bytes with an
// int32. The choice of function matters: 5 passed here is converted and stored as 0x40A00000, not
// as 5.
CGameMessageRecord<20> PackSoldierEvent(int32_t subEvent, uint16_t unitId, uint16_t otherId, float value, int32_t extra)
{
    CGameMessageRecord<20> record(EGCM_SOLDIER_EVENT);
    record.Put<4>(subEvent);
    record.Put<8>(unitId);
    record.Put<10>(otherId);
    record.Put<12>(value);
    record.Put<16>(extra);
    return record;
}

CGameMessageRecord<20> PackSoldierEventInt(int32_t subEvent, uint16_t unitId, uint16_t otherId, int32_t value,
                                           int32_t extra)
{
    CGameMessageRecord<20> record(EGCM_SOLDIER_EVENT);
    record.Put<4>(subEvent);
    record.Put<8>(unitId);
    record.Put<10>(otherId);
    record.Put<12>(value);
    record.Put<16>(extra);
    return record;
}

CGameMessageRecord<16> PackCritterEvent(int32_t subEvent, uint16_t critterId, uint16_t value)
{
    CGameMessageRecord<16> record(EGCM_CRITTER_EVENT);
    record.Put<4>(subEvent);
    record.Put<8>(critterId);
    record.Put<10>(value);
    // The record starts zeroed, so this changes no byte; it marks the last four as an int32 field.
    record.Put<12>(int32_t{0});
    return record;
}

CGameMessageRecord<16> PackSoldierSpellCooldown(uint16_t soldierId, int32_t skillId, float cooldownMs,
                                                int32_t gameControlTime)
{
    CGameMessageRecord<16> record(EGCM_SOLDIER_SPELL_COOLDOWN);
    // The two-byte soldier id fits right behind the message id, so this record has no padding: 2 +
    // 2 + 4 + 4 + 4 = 16.
    record.Put<2>(soldierId);
    record.Put<4>(skillId);
    record.Put<8>(cooldownMs);
    record.Put<12>(gameControlTime);
    return record;
}

// No unit is named, so bytes 2-3 stay zero, as do the three bytes behind the flag.
CGameMessageRecord<12> PackPauseSpellCooldown(int32_t skillId, bool paused)
{
    CGameMessageRecord<12> record(EGCM_PAUSE_SPELL_COOLDOWN);
    record.Put<4>(skillId);
    record.Put<8>(static_cast<uint8_t>(paused ? 1 : 0));
    return record;
}

CGameMessageRecord<12> PackSpellOnOff(uint16_t casterId, int32_t skillId, bool on)
{
    CGameMessageRecord<12> record(EGCM_SPELL_ON_OFF);
    record.Put<2>(casterId);
    record.Put<4>(skillId);
    record.Put<8>(static_cast<uint8_t>(on ? 1 : 0));
    return record;
}
