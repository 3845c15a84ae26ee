#pragma once
// Moves the soldier that entered the trigger to one of the map's dummies named
// by the parameter, one second after the entry.
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CScriptTriggerTeleport : public CScriptTriggerBase
{
public:
    CScriptTriggerTeleport();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }

    // TimeGetTime milliseconds at which the unit goes.
    int32_t TeleportTime = 0;
    // The unit on its way; 0 while none is.
    int32_t TeleportedUnitId = 0;
    float TargetX = 0.0f;
    float TargetY = 0.0f;
};
