#pragma once
// A bomber: it closes in while its bomb is ready and keeps its distance while
// the bomb cools down.
#include "ai/CSoldierAIBase.h"

class CAI_Domovoy : public CSoldierAIBase
{
public:
    explicit CAI_Domovoy(CSoldier* unit) : CSoldierAIBase(unit) {}

    void OnSpellCast(int32_t skillId) override;
    void OnAnimationEnd() override;
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    float GetFleeRange() override;

    // The key of "__domovoy_bomba", computed on first use.
    static uint32_t BombKey();
};
