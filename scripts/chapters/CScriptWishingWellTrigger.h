#pragma once
// The trigger near the wishing well: a hero carrying an ancient coin is told
// about the well once. Realm master only.
#include "scripts/framework/CScriptTriggerBase.h"

class CScriptWishingWellTrigger : public CScriptTriggerBase
{
public:
    CScriptWishingWellTrigger() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_TRIGGER_WISHING_WELL; }
    int32_t GetSide() override { return 1; }
};
