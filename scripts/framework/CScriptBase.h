#pragma once
// The base of every script that the scripting module runs.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

class CScriptBase
{
public:
    CScriptBase() = default;
    CScriptBase(const CScriptBase&) = delete;
    CScriptBase& operator=(const CScriptBase&) = delete;
    virtual ~CScriptBase() = default;

    // A script that answers true outlives a clear of the module (a core switch).
    virtual bool KeepAfterFinish() const { return false; }

    // The text parameters its creator hands it.
    A2Array<C2String> Parameters;
};
