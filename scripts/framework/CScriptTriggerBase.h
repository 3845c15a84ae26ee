#pragma once
// The base of the scripts that a map trigger (or a script interaction) starts:
// the trigger and its parameter text are their whole input.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

class CTrigger;

class CScriptTriggerBase : public CScriptBase
{
public:
    CTrigger* Trigger = nullptr; // not owned
    C2String TriggerParameter;
};
