#pragma once
// The running scripts of the game. Script classes join through the script
// factory; until then the module holds only what is added to it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CScriptBase;

class CScriptingModule
{
public:
    CScriptingModule() = default;
    CScriptingModule(const CScriptingModule&) = delete;
    CScriptingModule& operator=(const CScriptingModule&) = delete;
    virtual ~CScriptingModule();

    // A new running script of the type, null when one of that type already
    // runs or the id names no script class.
    CScriptBase* CreateScript(int32_t typeId);
    // A new running script of the named class; null for an unknown name.
    CScriptBase* CreateScriptByName(const C2String& name);
    // Takes the script out of the running list without deleting it and records
    // its type as finished.
    void RemoveScript(CScriptBase* script);
    // Takes the script over and appends it to the running list.
    void AddScript(CScriptBase* script);
    // Deletes every running script whose KeepAfterFinish is false, empties the
    // running list, sets the cursor to 0 and empties the finished list.
    void Clear();
    int32_t GetRunningCount() const { return m_running.GetCount(); }
    // Updates up to count running scripts, round robin.
    void Update(int32_t count);

private:
    A2Array<CScriptBase*> m_running;
    A2Array<int32_t> m_finished;
    int32_t m_nCursor = 0;
};

// Empties the lazily built map of script names.
void ClearScriptNameMap();
