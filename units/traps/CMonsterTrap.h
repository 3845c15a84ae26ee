#pragma once
// A cage: when it fires it releases a monster that walks out, then closes
// again (0 idle, 1 monster inside, 2 open, 3 closing).
#include "units/traps/CTrap.h"

class CActor;

class CMonsterTrap : public CTrap
{
public:
    explicit CMonsterTrap(uint32_t typeId) : CTrap(typeId) {}
    // Deletes the blocker before the trap part.
    ~CMonsterTrap() override;

    void OnTriggered() override;
    bool CanTrigger(STrapSpell& trapSpell) override;
    void UpdateState(float dtMs) override;

    void SetState(int32_t newState);
    int32_t GetCageState() const { return cageState; }
    int32_t GetMonsterId() const { return monsterId; }

protected:
    // The blocker fills the cage in the placement checker while it is open.
    void CreateBlocker();
    void DeleteBlocker();

    int32_t monsterId = 0; // the caged soldier; 0 none
    int32_t cageState = 0;
    float stateTime = 0.0f; // s since the last state change
    CActor* blocker = nullptr; // owned; fills the open cage in the placement checker
};
