#pragma once
// Starts a script by name with the map record's arguments. The parameter is
// "name;arg;arg..."; empty arguments are kept.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

class CInteraction_Script : public CInteraction
{
public:
    explicit CInteraction_Script(const C2String& parameter);

    void Interact(CSoldier* user) override;
    // Makes the script once so that it preloads, then drops it.
    void Preload(A2Array<int32_t>& values, void* data) override;

    const C2String& GetScriptName() const { return m_ScriptName; }
    const A2Array<C2String>& GetArguments() const { return m_Arguments; }

private:
    C2String m_ScriptName;
    A2Array<C2String> m_Arguments;
};
