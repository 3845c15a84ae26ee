#pragma once
// The outlaws' talk overheard in a trigger: before the secret conversation
// every entry plays it and disables the trigger; afterwards an entry plays it
// with a chance of 30 in 100 and leaves the trigger enabled otherwise. Nothing
// once the treasure's place is known. One update.
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerHiddenTreasureEavesdrop : public CScriptTriggerBase
{
public:
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_EAVESDROP; }
    int32_t GetSide() override { return 1; }
};
