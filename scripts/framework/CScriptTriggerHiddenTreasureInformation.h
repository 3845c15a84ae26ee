#pragma once
// Where the outlaws' treasure lies, told once in a trigger; a hero who found
// the treasure before hears the finders' remark after it. One update.
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerHiddenTreasureInformation : public CScriptTriggerBase
{
public:
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_TRIGGER_HIDDEN_TREASURE_INFORMATION; }
    int32_t GetSide() override { return 1; }
};
