#pragma once
// The village chicken: after five seconds in all of unbroken fleeing it dies
// and drops the "Superegg" where it stood. Realm master only; ends with the
// drop or when the chicken is gone.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_Chicken : public CScriptBase
{
public:
    static constexpr uint32_t kStepMs = 100;
    static constexpr uint32_t kChaseMs = 5000;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN; }
    int32_t GetSide() override { return 1; }

    uint32_t GetChickenId() const { return m_nChickenId; }
    uint32_t GetChaseTime() const { return m_nChaseTime; }

private:
    uint32_t m_nChickenId = 0;
    uint32_t m_nLastTime = 0;
    uint32_t m_nChaseTime = 0;
};
