#pragma once
// Sets the story data the parameter names and lets the hero that entered the
// trigger speak the banter of the same name, once.
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerAddStoryData : public CScriptTriggerBase
{
public:
    CScriptTriggerAddStoryData();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }
};
