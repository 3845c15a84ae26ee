#pragma once
// A creature that dives while calm and surfaces to fight.
#include "ai/CSoldierAIBase.h"

class CAI_LakeSnake : public CSoldierAIBase
{
public:
    explicit CAI_LakeSnake(CSoldier* unit) : CSoldierAIBase(unit) {}

    void Reset() override;
    bool SetState(int32_t newState) override;
    bool DecideIdle(float elapsed) override;
};
