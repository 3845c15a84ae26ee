#pragma once
// A fixed turret that fires into an arc in front of it and never turns.
#include "ai/CSoldierAIBase.h"

#include <memory>

class CArcArea;

class CAI_AutomatedSentinelMechanism : public CSoldierAIBase
{
public:
    explicit CAI_AutomatedSentinelMechanism(CSoldier* unit);
    ~CAI_AutomatedSentinelMechanism() override;

    bool CanAct() override { return false; }
    bool DecideAttack(float elapsed) override;

    const CArcArea* GetArc() const { return Arc.get(); }

protected:
    // No enemy that could see the unit stands within the leave range.
    bool NoEnemyWithinLeaveRange();

    std::unique_ptr<CArcArea> Arc; // made on the first decision
};
