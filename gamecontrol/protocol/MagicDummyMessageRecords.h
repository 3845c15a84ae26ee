#pragma once
// The fixed-layout messages by which the realm master keeps the other users'
// copies of a live cast (magic dummies) in step with the cast.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "platform/D3DXMath.h"

#include <cstdint>

// MAGIC_UPDATE (619): +2 the cast id, +4 position, +16 direction, +28 target
// point (three floats each), +40 the sender's game-control time, +44 the
// caster's holder kind, one byte of padding, +46 the caster's id (kind 0 and
// id 0 without a caster).
struct SGCM_MagicUpdate
{
    static constexpr uint32_t kSize = 48;
    uint16_t m_CastId = 0;
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Direction{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_TargetPoint{0.0f, 0.0f, 0.0f};
    uint32_t m_Time = 0;
    uint8_t m_CasterKind = 0;
    uint16_t m_CasterId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_MagicUpdate& out);
};

// MAGIC_TRAVELING (620): two bytes of padding, +4 the sender's game-control
// time, +8 the cast id, two bytes of padding, +12 start, +24 end (three floats
// each), +36 the speed, +40 the impact-with-ground flag, three bytes of padding.
struct SGCM_MagicTraveling
{
    static constexpr uint32_t kSize = 44;
    uint32_t m_Time = 0;
    uint16_t m_CastId = 0;
    D3DXVECTOR3 m_Start{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_End{0.0f, 0.0f, 0.0f};
    float m_Speed = 0.0f;
    uint8_t m_ImpactWithGround = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_MagicTraveling& out);
};

// MAGIC_DESTROY (621): two bytes of padding, +4 the cast id.
struct SGCM_MagicDestroy
{
    static constexpr uint32_t kSize = 8;
    uint32_t m_CastId = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_MagicDestroy& out);
};
