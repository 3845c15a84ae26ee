#pragma once
// A use of one runestone: puts it out (CScript_Ch1_Runestones) and removes its
// use. Realm master only.
#include "scripts/framework/CScriptBase.h"

class CScriptRunestonesInteract : public CScriptBase
{
public:
    CScriptRunestonesInteract() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_RUNESTONES_INTERACT; }
    int32_t GetSide() override { return 1; }
    bool SaveState(C2ScriptData& /*data*/) override { return false; }
};
