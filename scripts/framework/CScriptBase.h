#pragma once
// The base of every script that the scripting module runs.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CActor;
class CSoldier;

class CScriptBase
{
public:
    CScriptBase() = default;
    CScriptBase(const CScriptBase&) = delete;
    CScriptBase& operator=(const CScriptBase&) = delete;
    virtual ~CScriptBase() = default;

    // A script that answers true outlives a clear of the module (a core switch).
    virtual bool KeepAfterFinish() const { return false; }

    // Appends the unit types and files it will need, for its creator to load
    // before play.
    virtual void CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*effectNames*/) {}

    // The text parameters its creator hands it.
    A2Array<C2String> Parameters;
    // The unit that set the script off; not owned, not saved.
    CSoldier* Activator = nullptr;
    // The actor whose interaction started it; not owned, not saved.
    CActor* SourceActor = nullptr;
};
