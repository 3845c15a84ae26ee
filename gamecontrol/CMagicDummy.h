#pragma once
// The light entity that carries a live spell's effects on the machines that
// do not run the spell (holder kind 8). It follows the spell's position,
// direction, target point and caster, flies a straight travel by itself and
// glides between the positions it is sent. The realm master keeps one per
// live cast and announces its changes; every other machine keeps its own.
#include "foundation/A2Array.h"
#include "foundation/CIDHolder.h"
#include "platform/D3DXMath.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>

class CMagicDummy : public CIDHolder, public CComponentOwner
{
public:
    // A position received for the dummy, at the sender's game-control time.
    struct SLerpPositions
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        uint32_t time = 0; // ms
    };

    // How long a dummy whose cast ended stays, without its effects.
    static constexpr float kExpireLifeTime = 2000.0f; // ms
    // A move or aim of this distance or less is neither applied nor announced.
    static constexpr float kMinimumChangeSq = 25.0f;

    CMagicDummy();
    CMagicDummy(const CMagicDummy&) = delete;
    CMagicDummy& operator=(const CMagicDummy&) = delete;
    ~CMagicDummy() override;

    const D3DXVECTOR3& GetPosition() override { return m_Position; }
    const D3DXVECTOR3& GetDirection() override { return m_Direction; }
    const D3DXVECTOR3& GetPoint() override { return m_TargetPoint; }
    const D3DXVECTOR3& GetTargetPoint() const { return m_TargetPoint; }
    // A translation to the position, or to the target point when mode (the
    // last argument) is 1 and the target point is set; with rotate, turned
    // about z to face the direction (none for a zero direction).
    int32_t GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t mode) override;
    int32_t GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t mode) override
    {
        return GetTransform(out, rotate, scale, mode);
    }

    // The setters mark the dummy dirty when the users must learn the change;
    // a position or target moved by 5 units or less is ignored. Position and
    // direction are the caster's while the dummy sticks to one.
    void SetPosition(const D3DXVECTOR3& point);
    void SetTargetPoint(const D3DXVECTOR3& point);
    void SetDirection(const D3DXVECTOR3& direction);
    // A copy of the holder is kept; null: none.
    void SetCaster(const SIDHolder* caster);
    // A straight flight from start to end (speed in units per second; 0: none),
    // kept above the ground unless it is to hit it; the flight restarts.
    void SetTravel(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float speed, bool impactWithGround);
    // A position the realm master sent; ignored while the dummy has a caster.
    // An unset dummy jumps there at once, a placed one glides at its update.
    void AddReceivedPosition(uint32_t time, const D3DXVECTOR3& point);
    // Network effect ids attached to the dummy, forgotten with it.
    void AttachEffectId(uint32_t id);
    void DetachEffectId(uint32_t id);
    // The cast ended: the dummy's effects go now and it follows 2000 ms later.
    void Expire();
    // One frame (ms); false once the dummy's life has ended and its owner is to delete it.
    bool Update(float frameTime);

    bool IsDirty() const { return m_Dirty; }
    void ClearDirty() { m_Dirty = false; }
    const SIDHolder* GetCaster() const { return m_Caster; }
    uint32_t GetLastReceivedTime() const { return m_LastReceivedTime; }
    float GetLifeTime() const { return m_LifeTime; }
    float GetSpeed() const { return m_Speed; }
    const D3DXVECTOR3& GetVelocityDirection() const { return m_VelocityDirection; }
    float GetTravelSpeed() const { return m_TravelSpeed; }
    const D3DXVECTOR3& GetTravelStart() const { return m_TravelStart; }
    const D3DXVECTOR3& GetTravelEnd() const { return m_TravelEnd; }
    bool GetImpactWithGround() const { return m_ImpactWithGround; }
    const A2Array<SLerpPositions>& GetReceivedPositions() const { return m_ReceivedPositions; }
    const A2Array<uint32_t>& GetAttachedEffectIds() const { return m_AttachedEffects; }

private:
    void ClearEffects();
    void FollowCaster();
    void Travel(float frameTime);
    void Glide(float frameTime);

    D3DXVECTOR3 m_Position{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 m_TargetPoint{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 m_Direction{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_VelocityDirection{0.0f, 0.0f, 0.0f};
    float m_Speed = 0.0f; // units per ms
    A2Array<SLerpPositions> m_ReceivedPositions;
    D3DXVECTOR3 m_TravelStart{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_TravelEnd{0.0f, 0.0f, 0.0f};
    float m_TravelSpeed = 0.0f;
    float m_TravelTime = 0.0f; // ms
    bool m_ImpactWithGround = false;
    SIDHolder* m_Caster = nullptr; // owned
    bool m_Dirty = false;
    uint32_t m_LastReceivedTime = 0;
    float m_LifeTime = 0.0f; // ms; 0 unlimited
    A2Array<uint32_t> m_AttachedEffects; // sorted
};
