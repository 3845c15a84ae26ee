#pragma once
// A use of one small frog statue: turns it (CScript_Ch1_FrogStatue) and, the
// first time ever, sets a story flag and makes a remark. Realm master only.
#include "scripts/framework/CScriptBase.h"

class CScriptFrogStatueInteract : public CScriptBase
{
public:
    CScriptFrogStatueInteract() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_FROG_STATUE_INTERACT; }
    int32_t GetSide() override { return 1; }
    bool SaveState(C2ScriptData& /*data*/) override { return false; }
};
