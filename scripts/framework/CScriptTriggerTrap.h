#pragma once
// Poisons the soldier that entered the trigger by the parameter's amount,
// once: the trigger is switched off.
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerTrap : public CScriptTriggerBase
{
public:
    CScriptTriggerTrap();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }
};
