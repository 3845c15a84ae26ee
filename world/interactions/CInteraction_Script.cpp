/*
 * Splits a parameter text into a script name and arguments once, at construction, and makes a new
 * script from the name on a use or a preload. The scripting module creates the script in both
 * cases; a use leaves it with the module, while a preload takes it out again and deletes it.
 */
#include "world/interactions/CInteraction_Script.h"

#include "app/main/CMainCore.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/LocalHeroUser.h"

namespace
{
CScriptingModule* ScriptInteractionModule()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetScriptingModule() : nullptr;
}
} // namespace

CInteraction_Script::CInteraction_Script(const C2String& parameter)
    : CInteraction(INTERACTION_SCRIPT, GetInteractionKindRange(INTERACTION_SCRIPT))
{
    A2Array<C2String> parts;
    parameter.Split(parts, u';', true);
    for (int32_t i = 0; i < parts.GetCount(); ++i)
    {
        // For "Talk;;x" the name is "Talk" and the arguments are "" and "x", so later arguments
        // keep their position.
        if (i == 0)
            m_ScriptName.Swap(parts[i]);
        else
            m_Arguments.Add(parts[i]);
    }
}

void CInteraction_Script::Interact(CSoldier* user)
{
    CScriptingModule* scripts = ScriptInteractionModule();
    if (AsLocallyControlledHero(user) == nullptr || scripts == nullptr)
        return;
    CScriptBase* script = scripts->CreateScriptByName(m_ScriptName);
    if (script == nullptr)
        return;
    if (!m_Arguments.IsEmpty())
        if (auto* trigger = dynamic_cast<CScriptTriggerBase*>(script))
            trigger->TriggerParameter = m_Arguments[0];
    // These are set after creation, so a script's constructor cannot read them.
    script->Activator = user;
    script->SourceActor = m_Owner;
    // Every argument, for a script whose text holds the separator itself (a
    // dialogue's "unit;conversation").
    script->Parameters = m_Arguments;
}

void CInteraction_Script::Preload(A2Array<int32_t>& values, void* data)
{
    CScriptingModule* scripts = ScriptInteractionModule();
    if (scripts == nullptr)
        return;
    CScriptBase* script = scripts->CreateScriptByName(m_ScriptName);
    if (script == nullptr)
        return;
    // The level preparation hands its effect list as the untyped value.
    if (auto* effectNames = static_cast<A2Array<C2String>*>(data))
        script->CollectPreloads(values, *effectNames);
    // The module must let go of the script before the delete, or it would keep a dangling pointer.
    scripts->RemoveScript(script);
    delete script;
}
