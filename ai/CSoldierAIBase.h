#pragma once
// The base of the soldiers' AI controllers. The controllers and their rules
// join with the AI; a soldier owns its controller.
#include "platform/D3DXMath.h"

class CSoldierAIBase
{
public:
    CSoldierAIBase() = default;
    CSoldierAIBase(const CSoldierAIBase&) = delete;
    CSoldierAIBase& operator=(const CSoldierAIBase&) = delete;
    virtual ~CSoldierAIBase() = default;

    // Told before the soldier's position changes.
    virtual void OnSoldierMoved(const D3DXVECTOR3& /*newPosition*/) {}
    // Told when the soldier's animation ended, and when its model's
    // animations became known; the controllers that care answer.
    virtual void OnAnimationEnd() {}
    virtual void OnModelSet() {}
    // Drops the current plan so that the next update chooses anew; the base
    // controller keeps no plan.
    virtual void ForceRethink() {}
    // Whether the controller is walking the soldier to a forced move target;
    // the base controller keeps no plan.
    virtual bool HasForcedMoveTarget() const { return false; }
    // Told after the battle core put the soldier out of an obstacle; the base
    // controller keeps no state to turn round.
    virtual void OnPushedOutOfObstacle() {}
    // Gives the soldier a Stop command through the controller.
    virtual void SendStopCommand();
};
