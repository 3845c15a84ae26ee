#pragma once
// A turret that deploys when enemies come near, fires into an arc in front of
// it and retracts when the arc is empty.
#include "ai/CSoldierAIBase.h"

#include <memory>

class CArcArea;

class CAI_AutomatedTurretDistributor : public CSoldierAIBase
{
public:
    explicit CAI_AutomatedTurretDistributor(CSoldier* unit);
    ~CAI_AutomatedTurretDistributor() override;

    bool CanMove() override;
    bool CanAct() override { return CanMove(); }
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    bool DecideAttack(float elapsed) override;
    bool AttackCurrentTarget() override;

    bool IsDeployed() const { return Deployed; }
    const CArcArea* GetFireArc() const { return FireArc.get(); }
    const CArcArea* GetAlertArc() const { return AlertArc.get(); }

protected:
    bool Deployed = false;
    std::unique_ptr<CArcArea> FireArc;
    std::unique_ptr<CArcArea> AlertArc;
};
