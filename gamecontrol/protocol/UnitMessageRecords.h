#pragma once
// The fixed-layout messages that create, remove and move units. One record
// per id, used by its sender and its receivers alike: ToRecord builds the
// block field by field (padding zeroed), Read takes a block only when its
// length is exactly the record's size, its id is the record's and every
// float of it is a finite number.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "platform/D3DXMath.h"

#include <cstdint>

// RESURRECT (521): +4 the hero id.
struct SGCM_Resurrect
{
    static constexpr int32_t kId = EGCM_RESURRECT;
    static constexpr uint32_t kSize = 8;
    uint32_t m_HeroId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_Resurrect& out);
};

// SET_PLAYER_ENEMY (522): +2 the player id, +4 the other player's id, +6 1
// when they become enemies, 0 when they stop being ones.
struct SGCM_SetPlayerEnemy
{
    static constexpr int32_t kId = EGCM_SET_PLAYER_ENEMY;
    static constexpr uint32_t kSize = 8;
    uint16_t m_PlayerId = 0;
    uint16_t m_OtherId = 0;
    uint8_t m_Enemy = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SetPlayerEnemy& out);
};

// PVP_SET_TEAM (536): +2 the hero id, +4 the team.
struct SGCM_PvpSetTeam
{
    static constexpr int32_t kId = EGCM_PVP_SET_TEAM;
    static constexpr uint32_t kSize = 6;
    uint16_t m_HeroId = 0;
    uint8_t m_Team = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_PvpSetTeam& out);
};

// REMOVE_INK_MONSTER (550): +4 the id of the user whose ink monster leaves.
struct SGCM_RemoveInkMonster
{
    static constexpr int32_t kId = EGCM_REMOVE_INK_MONSTER;
    static constexpr uint32_t kSize = 8;
    uint32_t m_UserId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_RemoveInkMonster& out);
};

// REQUEST_SOLDIER (552): +4 the id of a soldier this machine does not know.
struct SGCM_RequestSoldier
{
    static constexpr int32_t kId = EGCM_REQUEST_SOLDIER;
    static constexpr uint32_t kSize = 8;
    uint32_t m_SoldierId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_RequestSoldier& out);
};

// SOLDIER_THROW (582): +2 the soldier id, +4 the hit flag (1: thrown by a
// hit), +8 position, +16 facing, +24 the three-part throw vector, +36 force.
struct SGCM_SoldierThrow
{
    static constexpr int32_t kId = EGCM_SOLDIER_THROW;
    static constexpr uint32_t kSize = 40;
    uint16_t m_SoldierId = 0;
    uint8_t m_Hit = 0;
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    D3DXVECTOR3 m_ThrowVector{0.0f, 0.0f, 0.0f};
    float m_Force = 0.0f;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierThrow& out);
};

// SOLDIER_ORIENT (584): +4 the time stamp, +8 the soldier id, +12 the facing.
struct SGCM_SoldierOrient
{
    static constexpr int32_t kId = EGCM_SOLDIER_ORIENT;
    static constexpr uint32_t kSize = 20;
    uint32_t m_Stamp = 0;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_Facing{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierOrient& out);
};

// SOLDIER_GOTO (590): +2 the soldier id, +4 the move target, +12 the point to face.
struct SGCM_SoldierGoto
{
    static constexpr int32_t kId = EGCM_SOLDIER_GOTO;
    static constexpr uint32_t kSize = 20;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_Target{0.0f, 0.0f};
    D3DXVECTOR2 m_FacePoint{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierGoto& out);
};

// SOLDIER_DIRECT_MOVE (591): +2 the unit id, +4 its holder kind, +8 the time
// stamp, +12 the direction of the move.
struct SGCM_SoldierDirectMove
{
    static constexpr int32_t kId = EGCM_SOLDIER_DIRECT_MOVE;
    static constexpr uint32_t kSize = 20;
    uint16_t m_UnitId = 0;
    uint8_t m_Kind = 0;
    uint32_t m_Stamp = 0;
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierDirectMove& out);
};

// SOLDIER_FORCE_TURN (593): +2 the soldier id, +4 the point to face.
struct SGCM_SoldierForceTurn
{
    static constexpr int32_t kId = EGCM_SOLDIER_FORCE_TURN;
    static constexpr uint32_t kSize = 12;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_FacePoint{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierForceTurn& out);
};

// SOLDIER_FORCE_TURN_SOLDIER (594): +4 the soldier id, +8 the soldier it
// faces (0 releases it).
struct SGCM_SoldierForceTurnSoldier
{
    static constexpr int32_t kId = EGCM_SOLDIER_FORCE_TURN_SOLDIER;
    static constexpr uint32_t kSize = 12;
    uint32_t m_SoldierId = 0;
    uint32_t m_FaceSoldierId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierForceTurnSoldier& out);
};

// SOLDIER_TELEPORT (595): +2 the soldier id, +4 the target.
struct SGCM_SoldierTeleport
{
    static constexpr int32_t kId = EGCM_SOLDIER_TELEPORT;
    static constexpr uint32_t kSize = 12;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_Target{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierTeleport& out);
};

// SOLDIER_PULL (597): +2 the soldier id, +4 position, +12 the pull target,
// +20 speed.
struct SGCM_SoldierPull
{
    static constexpr int32_t kId = EGCM_SOLDIER_PULL;
    static constexpr uint32_t kSize = 24;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    D3DXVECTOR2 m_Target{0.0f, 0.0f};
    float m_Speed = 0.0f;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierPull& out);
};

// SOLDIER_STOP_PULL (598): +4 the soldier id.
struct SGCM_SoldierStopPull
{
    static constexpr int32_t kId = EGCM_SOLDIER_STOP_PULL;
    static constexpr uint32_t kSize = 8;
    uint32_t m_SoldierId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierStopPull& out);
};

// SOLDIER_ACTIVATE (599): +2 the soldier id, +4 position, +12 direction.
struct SGCM_SoldierActivate
{
    static constexpr int32_t kId = EGCM_SOLDIER_ACTIVATE;
    static constexpr uint32_t kSize = 20;
    uint16_t m_SoldierId = 0;
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierActivate& out);
};

// SOLDIER_CATCHUP_SPEED (600): +2 the soldier id, +4 the factor.
struct SGCM_SoldierCatchUpSpeed
{
    static constexpr int32_t kId = EGCM_SOLDIER_CATCHUP_SPEED;
    static constexpr uint32_t kSize = 8;
    uint16_t m_SoldierId = 0;
    float m_Factor = 0.0f;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierCatchUpSpeed& out);
};

// SOLDIER_STOP (601): +4 the time stamp, +8 the unit id, +10 its holder
// kind, +12 where it stopped.
struct SGCM_SoldierStop
{
    static constexpr int32_t kId = EGCM_SOLDIER_STOP;
    static constexpr uint32_t kSize = 20;
    uint32_t m_Stamp = 0;
    uint16_t m_UnitId = 0;
    uint8_t m_Kind = 0;
    D3DXVECTOR2 m_Position{0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_SoldierStop& out);
};

// RESPAWN (607): +2 the user id, +4 position ((FLT_MAX, FLT_MAX): where the
// units stand), +12 direction ((0, 0): as they face), +20 1 when the units
// are protected for a while.
struct SGCM_Respawn
{
    static constexpr int32_t kId = EGCM_RESPAWN;
    static constexpr uint32_t kSize = 24;
    uint16_t m_UserId = 0;
    D3DXVECTOR2 m_Position{3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    uint8_t m_Protected = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_Respawn& out);
};
