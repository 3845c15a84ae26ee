#pragma once
// The outcome of pulling the sword: without "weapon_oil" the hero comments
// once; with it the sword object goes, an "Excalibur" drops at its place and
// one oil is taken. The realm master alone tests and takes, from the acting
// user's own bag (ActingUserInventory), so that bystanders keep theirs.
#include "scripts/framework/CScriptBase.h"

class CScriptExcaliburAnim : public CScriptBase
{
public:
    CScriptExcaliburAnim() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_EXCALIBUR_ANIM; }
    bool SaveState(C2ScriptData& /*data*/) override { return false; }
};
