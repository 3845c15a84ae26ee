#pragma once
// The fixed-layout messages of joining and leaving a network game. Each
// record knows its size, builds its block field by field (padding zeroed) and
// reads a received block only when its length is exactly the size.
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// CHECKSUM (501), both ways: +4 the game-data checksum, +8 a campaign value
// (-1 when the sender plays from its own quest folder, else its advance
// level), +12 the hero's level, +13 the campaign's safety flag.
struct SGCM_CheckSum
{
    static constexpr uint32_t kSize = 16;
    int32_t m_Checksum = 0;
    int32_t m_AdvanceLevel = 0;
    uint8_t m_HeroLevel = 0;
    uint8_t m_Safety = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_CheckSum& out);
};

// PLAYER_JOINED (503): +2 the name, UTF-16 in 80 units with its terminator;
// +162 the user id; +168 the transport's 64-bit id of the user.
struct SGCM_PlayerJoined
{
    static constexpr uint32_t kSize = 176;
    static constexpr uint32_t kNameUnits = 80;
    C2String m_Name;
    uint16_t m_UserId = 0;
    uint64_t m_PlatformId = 0;

    // A longer name is cut to 79 units so that the terminator fits.
    CGameMessageRecord<kSize> ToRecord() const;
    // The name ends at its terminator or after 80 units.
    static bool Read(const uint8_t* block, uint32_t length, SGCM_PlayerJoined& out);
};

// PLAYER_LEFT (504): +2 the user id.
struct SGCM_PlayerLeft
{
    static constexpr uint32_t kSize = 4;
    uint16_t m_UserId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_PlayerLeft& out);
};

// SET_USER_STATE (509): +2 the user id, +4 the state's low byte.
struct SGCM_SetUserState
{
    static constexpr uint32_t kSize = 6;
    uint16_t m_UserId = 0;
    uint8_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SetUserState& out);
};

// USER_STATE (555): +2 the user id, +4 the state.
struct SGCM_UserState
{
    static constexpr uint32_t kSize = 8;
    uint16_t m_UserId = 0;
    int32_t m_State = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_UserState& out);
};

// SOLDIER_EVENT (587), 20 bytes: +4 the sub-event (0 death, 1 hit, 3 powerups
// used, and those of the hero and the items), +8 a unit id, +10 a second id
// or 0, +12 a value (float, or int32 by sub-event), +16 a second int32.
// Every sender of a sub-event packs it here.
CGameMessageRecord<20> PackSoldierEvent(int32_t subEvent, uint16_t unitId, uint16_t otherId, float value,
                                        int32_t extra);
CGameMessageRecord<20> PackSoldierEventInt(int32_t subEvent, uint16_t unitId, uint16_t otherId, int32_t value,
                                           int32_t extra);

// CRITTER_EVENT (651), 16 bytes: +4 the sub-event (0 death, 1 removal, 2 walk
// mode), +8 the critter id, +10 a value (the killer's id, or 0/1), +12 0.
CGameMessageRecord<16> PackCritterEvent(int32_t subEvent, uint16_t critterId, uint16_t value);

// SOLDIER_SPELL_COOLDOWN (602), 16 bytes: +2 the soldier id, +4 the skill
// id, +8 the remaining cooldown (float, milliseconds), +12 the game-control time.
CGameMessageRecord<16> PackSoldierSpellCooldown(uint16_t soldierId, int32_t skillId, float cooldownMs,
                                                int32_t gameControlTime);

// PAUSE_SPELL_COOLDOWN (641), 12 bytes: +4 the skill id, +8 paused (1) or resumed (0).
CGameMessageRecord<12> PackPauseSpellCooldown(int32_t skillId, bool paused);
// SPELL_ON_OFF (642), 12 bytes: +2 the caster's id, +4 the skill id, +8 on (1) or off (0).
CGameMessageRecord<12> PackSpellOnOff(uint16_t casterId, int32_t skillId, bool on);
