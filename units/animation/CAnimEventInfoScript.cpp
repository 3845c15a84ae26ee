/*
 * Creates the script from its type id alone and sets its parameters afterwards, so they are not
 * available during creation; without a scripting module nothing happens.
 */
#include "units/animation/CAnimEventInfoScript.h"

#include "app/main/CMainCore.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"

void CAnimEventInfoScript::Perform(CAnimActor* /*actor*/)
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (module == nullptr)
        return;
    // Null when a script of the type already runs.
    if (CScriptBase* script = module->CreateScript(scriptTypeId))
        script->Parameters = parameters;
}
