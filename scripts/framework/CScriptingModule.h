#pragma once
// The running scripts of the current level. The module is the only factory of
// scripts (one row per script class, scripts/framework/ScriptFactory.cpp): it
// creates a script only while none of its type runs, updates the running
// scripts a few at a time, suspends those whose side is not hosted here, and
// keeps the types that finished during the level.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/ActingUserInventory.h"

#include <cstdint>

class C2ScriptData;
class CScriptBase;

// How a list of saved script records is applied.
enum class EScriptRecordApply : int32_t
{
    // The map's records at level load: a kept script also collects its
    // preloads; a clear flag for a type that does not run does nothing.
    LevelLoad,
    // The profile's campaign records, and the realm state handed to a new
    // realm master: no preloads; a clear flag for a type that does not run
    // records the type as finished.
    GameState,
    RealmState,
};

class CScriptingModule
{
public:
    CScriptingModule() = default;
    CScriptingModule(const CScriptingModule&) = delete;
    CScriptingModule& operator=(const CScriptingModule&) = delete;
    virtual ~CScriptingModule();

    // A new running script of the type, null when one of that type already
    // runs or the id names no script class. The type leaves the finished list.
    CScriptBase* CreateScript(int32_t typeId);
    // A new running script of the named class (any case); null for a text
    // that is no string id.
    CScriptBase* CreateScriptByName(const C2String& name);
    // The running script of the type, first in list order; null when none.
    CScriptBase* FindScript(int32_t typeId) const;
    // Takes the script out of the running list without deleting it (the
    // caller deletes it), keeps the cursor valid and records its type as
    // finished. A script that is not in the list is still recorded.
    void RemoveScript(CScriptBase* script);
    // Records the type as finished unless it is already.
    void MarkTypeFinished(int32_t typeId);
    bool IsTypeFinished(int32_t typeId) const;
    // Updates up to count running scripts, round robin from the cursor.
    void Update(int32_t count);
    // Asks the active scripts in list order; true at the first that skipped
    // its cutscene.
    bool SkipCutscene();
    // Asks the active scripts in list order for their music; true with the
    // tracks of the first that answers.
    bool GetMusicOverride(A2Array<C2String>& tracks);
    // Deletes every running script whose KeepAfterFinish is false, empties the
    // running list, sets the cursor to 0 and empties the finished list.
    void Clear();

    // The records of a map state or a realm state: every running script in
    // list order (running flag: its SaveState), then every finished level
    // script type (2000 to 2999) in the order it finished, with the flag
    // clear. Replaces records.
    void CaptureScriptRecords(A2Array<C2ScriptData>& records);
    // The profile's campaign records: one per campaign type that has a string
    // id, running flag its script's SaveState or false when none runs.
    void CaptureCampaignRecords(A2Array<C2ScriptData>& records);
    // Applies saved records in one of the three manners. The preload lists
    // are filled only at level load (and may be null otherwise).
    void ApplyScriptRecords(const A2Array<C2ScriptData>& records, EScriptRecordApply manner,
                            A2Array<int32_t>* unitTypes = nullptr, A2Array<C2String>* effectNames = nullptr);

    // A SCRIPT_MESSAGE block (16-bit message id, then the archive payload
    // whose first value is the int32 type id) for the running script of that
    // type. fromRealmUser: sent to the realm by a user, which is delivered
    // only for the (type id, key) pairs that users may send; sender is then
    // the sending user's id. The acting-user inventory's own keys go to it
    // rather than to a script. False when the block was dropped.
    bool DeliverScriptMessage(const uint8_t* block, uint32_t length, bool fromRealmUser, uint32_t sender = 0);

    // The realm master's questions about the acting users' bags.
    CActingUserInventory& GetActingUserInventory() { return m_inventory; }

    int32_t GetRunningCount() const { return m_running.GetCount(); }
    const A2Array<CScriptBase*>& GetRunningScripts() const { return m_running; }
    const A2Array<int32_t>& GetFinishedTypes() const { return m_finished; }
    int32_t GetCursor() const { return m_nCursor; }

private:
    A2Array<CScriptBase*> m_running;
    int32_t m_nCursor = 0;
    A2Array<int32_t> m_finished;
    CActingUserInventory m_inventory;
};

// Empties the lazily built map of script names (at shut-down).
void ClearScriptNameMap();
