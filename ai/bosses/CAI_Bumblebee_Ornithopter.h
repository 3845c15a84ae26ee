#pragma once
// The final boss's healing drone: it flies out from a bone of the boss, heals
// it while the repair tower's magic runs, flies back and docks when recalled.
#include "ai/CSoldierAIBase.h"
#include "foundation/SIDHolder.h"

class CAnimActor;

class CAI_Bumblebee_Ornithopter : public CSoldierAIBase
{
public:
    enum EDroneState : int32_t
    {
        DRONE_HEALING = 0,
        DRONE_RETURNING = 1,
        DRONE_DOCKED = 2,
    };

    explicit CAI_Bumblebee_Ornithopter(CSoldier* unit);

    bool OnMoveStep(float dt, const D3DXVECTOR2& waypoint, const D3DXVECTOR2& toWaypoint) override;
    bool OnHeightStep(float dt) override;
    bool SetState(int32_t state) override;
    bool ForceMove() override { return true; }
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    bool DecideIdle(float elapsed) override;
    // The actor the drone serves and the bone it leaves from and returns to.
    virtual void SetAnchor(CAnimActor* actor, int32_t bone);

    int32_t GetDroneState() const { return DroneState; }
    void SetDroneState(int32_t value) { DroneState = value; }
    const SIDHolder& GetAnchor() const { return Anchor; }
    int32_t GetAnchorBone() const { return AnchorBone; }
    const D3DXVECTOR2& GetTrack() const { return Track; }
    void SetTrack(const D3DXVECTOR2& point) { Track = point; }
    float GetBobPhase() const { return BobPhase; }

protected:
    // The anchor actor and the world position of its bone; false without them.
    CAnimActor* FindAnchor(D3DXVECTOR3& bone);
    // Whether the AI switch of the battle core is on.
    static bool AIRunning();

    SIDHolder Anchor;
    int32_t AnchorBone = 0;
    float BobPhase = 0.0f;
    D3DXVECTOR2 Track{0.0f, 0.0f};
    int32_t DroneState = DRONE_HEALING;
};
