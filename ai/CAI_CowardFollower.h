#pragma once
// A unit that follows its followed unit (followId), keeps up with it and
// avoids fighting: it flees when hit and only stands guarding near a target.
#include "ai/CSoldierAIBase.h"

class CAI_CowardFollower : public CSoldierAIBase
{
public:
    explicit CAI_CowardFollower(CSoldier* unit);

    bool IsIdle() override { return false; }
    void OnDamaged(CSoldier* attacker, int32_t sourceKind) override;
    void OnMoveFinished() override;
    bool DecideIdle(float elapsed) override;
    bool DecideAttack(float elapsed) override;
    bool DecideAttackPause(float elapsed) override { return CAI_CowardFollower::DecideAttack(elapsed); }

protected:
    // The catch-up speed toward the followed unit, by squared distance.
    void UpdateCatchUpSpeed();
    // Walks to 30 behind the followed unit; true when a move was ordered.
    bool FollowLeader();
    void IssueStop();

    bool following = false;
};
