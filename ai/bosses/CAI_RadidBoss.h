#pragma once
// A chapter boss that does not die: when killed she plays her death, runs
// 200 units away and vanishes.
#include "ai/CSoldierAIBase.h"

class CAI_RadidBoss : public CSoldierAIBase
{
public:
    explicit CAI_RadidBoss(CSoldier* unit);

    void OnDied(CSoldier* killer) override;
    void ModifyMoveSpeed(float& speed) override;
    void OnBlocked() override;
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    void UpdateHook(float dt) override;

    int32_t GetFleeState() const { return FleeState; }
    const D3DXVECTOR2& GetFleePoint() const { return FleePoint; }

protected:
    void ChooseFleePoint();
    void Vanish();

    D3DXVECTOR2 FleePoint{FLT_MAX, FLT_MAX};
    int32_t FleeState = 0; // 0 fighting, 1 dying, 2 running away, 3 vanished
};
