#pragma once
// Sends the user whose unit entered the trigger to another map. The
// parameter is "map;target".
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerChangeMap : public CScriptTriggerBase
{
public:
    CScriptTriggerChangeMap();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }
};
