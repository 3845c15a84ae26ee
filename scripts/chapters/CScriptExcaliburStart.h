#pragma once
// The sword in the ground: the hero's pull animation, and at its event the
// script that decides by the hero's bag (CScriptExcaliburAnim).
#include "scripts/framework/CScriptBase.h"

class CScriptExcaliburStart : public CScriptBase
{
public:
    CScriptExcaliburStart() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_EXCALIBUR_START; }
    bool SaveState(C2ScriptData& /*data*/) override { return false; }

    // Creates the anim script with the activator and sword of these ids (an id
    // whose unit or object is gone leaves that one null) and the parameters.
    static void StartAnimScript(const SIDHolder& activator, const SIDHolder& source,
                                const A2Array<C2String>& parameters);
};
