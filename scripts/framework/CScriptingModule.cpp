#include "scripts/framework/CScriptingModule.h"

#include "foundation/GameUnbuilt.h"

#include "scripts/framework/CScriptBase.h"

CScriptingModule::~CScriptingModule()
{
    Clear();
}

// The script factory's table of classes comes with the scripts.
CScriptBase* CScriptingModule::CreateScript(int32_t)
{
    GameUnbuilt("CScriptingModule::CreateScript");
}

CScriptBase* CScriptingModule::CreateScriptByName(const C2String&)
{
    GameUnbuilt("CScriptingModule::CreateScriptByName");
}

// The finished list records type ids, which come with the script classes.
void CScriptingModule::RemoveScript(CScriptBase*)
{
    GameUnbuilt("CScriptingModule::RemoveScript");
}

void CScriptingModule::Clear()
{
    // A kept script lives on outside the module; whoever marked it keeps it.
    for (CScriptBase* script : m_running)
        if (!script->KeepAfterFinish())
            delete script;
    m_running.Clear();
    m_nCursor = 0;
    m_finished.Clear();
}

void ClearScriptNameMap()
{
    // The script name map joins with the script factory; nothing is built yet.
}

void CScriptingModule::Update(int32_t /*count*/)
{
    // Nothing runs while no script is running; a script's update joins with the scripts.
    if (!m_running.IsEmpty())
        GameUnbuilt("CScriptingModule::Update");
}
