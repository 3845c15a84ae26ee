#pragma once
// Soldiers knocked through the air or dragged over the ground by skills,
// scripts and knock-backs. A throw is either a ragdoll body under a force or
// a computed flight: a straight slide at constant speed with a sine arc on
// top. A pull drags a soldier toward a point, stopping at obstacles, and may
// be tied to a live spell. The host decides and announces; the other
// machines repeat what the announcements say.
#include "foundation/A2Array.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CSoldier;

class CThrowingManager
{
public:
    struct SThrowingSoldier
    {
        uint32_t soldier = 0;
        float duration = 0.0f;  // seconds of flight
        float remaining = 0.0f; // seconds left
        float speed = 0.0f;     // ground distance per second
        float height = 10.0f;   // arc height
        D3DXVECTOR2 direction{1.0f, 0.0f};
    };
    struct SPhysicsThrowing
    {
        uint32_t soldier = 0;
        float bodyTime = 10000.0f; // ms of free physics left
        float settleTime = 0.0f;   // ms before the body is released
    };
    struct SPullingSoldier
    {
        uint32_t soldier = 0;
        uint32_t magic = 0; // the live magic that pulls, 0 for none
        D3DXVECTOR2 target{0.0f, 0.0f};
        float speed = 0.0f; // 0: put at the target at once
    };

    CThrowingManager() = default;
    CThrowingManager(const CThrowingManager&) = delete;
    CThrowingManager& operator=(const CThrowingManager&) = delete;
    ~CThrowingManager() = default;

    // False for a ghost, a physics throw past the scene's object budget and,
    // on the host, a dead, frozen, time-stopped or fallen soldier.
    bool ThrowSoldier(CSoldier* soldier, const D3DXVECTOR3* throwVector, float force, bool physics);
    void PullSoldier(CSoldier* soldier, const D3DXVECTOR2& target, float speed, uint32_t magicId);
    void ReleasePulled(uint32_t soldierId);
    int32_t AddThrow(const SThrowingSoldier& record);
    // One battle frame, t in milliseconds.
    void Update(float t);

    const A2Array<SThrowingSoldier>& GetThrown() const { return m_Thrown; }
    const A2Array<SPhysicsThrowing>& GetPhysicsThrown() const { return m_PhysicsThrown; }
    const A2Array<SPullingSoldier>& GetPulled() const { return m_Pulled; }

    // The matrix a body thrown by physics is drawn with: the unit's model
    // scale, the turn from the model's facing (0, -1) to the body's facing,
    // and the soldier's position.
    static D3DXMATRIX GetBodyMatrix(CSoldier* soldier, const D3DXVECTOR2& facing);

    // The announcements, laid out byte by byte (padding zeroed).
    // SOLDIER_THROW (582): +2 soldier id, +4 1, +8 position x y, +16 facing x y,
    // +24 throw vector, +36 force.
    static CGameMessageRecord<40> PackThrow(uint16_t soldierId, const D3DXVECTOR2& position,
                                            const D3DXVECTOR2& facing, const D3DXVECTOR3& throwVector, float force);
    // SOLDIER_PULL (597): +2 soldier id, +4 position x y, +12 target x y, +20 speed.
    static CGameMessageRecord<24> PackPull(uint16_t soldierId, const D3DXVECTOR2& position,
                                           const D3DXVECTOR2& target, float speed);
    // SOLDIER_STOP_PULL (598): +4 the 32-bit soldier id.
    static CGameMessageRecord<8> PackStopPull(uint32_t soldierId);

private:
    bool ThrowByBody(CSoldier* soldier, const D3DXVECTOR3* throwVector, float force, bool& refused);
    void UpdatePulled(float t);
    void UpdateThrown(float s);
    void UpdatePhysicsThrown(float t);

    A2Array<SThrowingSoldier> m_Thrown;
    A2Array<SPhysicsThrowing> m_PhysicsThrown;
    A2Array<SPullingSoldier> m_Pulled;
};
