#pragma once
// A creature that cannot turn far from where it first faced.
#include "ai/CSoldierAIBase.h"

class CAI_Kukac : public CSoldierAIBase
{
public:
    explicit CAI_Kukac(CSoldier* unit);

    void AdjustFacing(D3DXVECTOR2& direction) override;
    bool DecideAttack(float elapsed) override;

    const D3DXVECTOR2& GetInitialFacing() const { return initialFacing; }

protected:
    D3DXVECTOR2 initialFacing{0.0f, 0.0f};
};
