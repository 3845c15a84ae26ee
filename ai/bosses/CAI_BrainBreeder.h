#pragma once
// A monster that first breeds fifteen times, then fights like any unit.
#include "ai/CSoldierAIBase.h"

class CAI_BrainBreeder : public CSoldierAIBase
{
public:
    explicit CAI_BrainBreeder(CSoldier* unit) : CSoldierAIBase(unit) {}

    void OnSpellCast(int32_t skillId) override;
    bool DecideAttack(float elapsed) override;

    static constexpr int32_t kBreeds = 15;
    int32_t GetBreedCount() const { return BreedCount; }

protected:
    int32_t BreedCount = 0;
};
