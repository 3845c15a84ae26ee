#pragma once
// The base of every script that the scripting module runs. Scripts are made
// only by the module (CScriptingModule::CreateScript and CreateScriptByName),
// which updates them in turn, suspends those whose side is not hosted here,
// saves and restores them as C2ScriptData records and deletes them when they
// finish.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CActor;
class C2Archive;
class C2ScriptData;
class CSoldier;

class CScriptBase : public CEventHandler
{
public:
    CScriptBase() = default;
    CScriptBase(const CScriptBase&) = delete;
    CScriptBase& operator=(const CScriptBase&) = delete;
    // A script deleted while the cutscene window holds it as its skip target
    // (a finish, a realm state from a new realm master, a quest command) takes
    // itself out of the window first: the base does it so that no script can
    // forget, and the window's next skip never calls a freed script.
    ~CScriptBase() override;

    // A registered game event.
    void OnEvent(E2Event /*event*/, uint64_t /*parameter*/, void* /*pointer*/) override {}
    // Not suspended. It is also the event handler's enabled test, so a
    // suspended script receives no events.
    virtual bool IsActive() { return !Suspended; }
    // One step of the script; false means it finished.
    virtual bool Update() = 0;
    virtual ESCRIPTTYPEID GetTypeId() = 0;
    // Where the script may run: 0 every machine, 1 only on the realm master,
    // 2 only on the server host.
    virtual int32_t GetSide() { return 0; }
    // A script that answers true outlives its finish and a clear of the module.
    virtual bool KeepAfterFinish() { return false; }
    // Appends the lower-cased unit type name hashes and the files the script
    // will need, for its creator to load before play.
    virtual void CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*effectNames*/) {}
    // Restores the script's variables from a saved record.
    virtual void LoadState(const C2ScriptData& /*data*/) {}
    // Writes the script's variables; the answer is the record's running flag.
    virtual bool SaveState(C2ScriptData& /*data*/) { return true; }
    // Escape while no scripted camera path runs: true consumes the key.
    virtual bool SkipCutscene() { return false; }
    // A script message addressed to this script's type id: the whole message
    // block, 16-bit message id first, and its length in bytes.
    virtual void OnScriptMessage(const uint8_t* /*block*/, uint32_t /*length*/) {}
    // The level chooses its next music track: a script that wants its own
    // appends track names and answers true.
    virtual bool GetMusicOverride(A2Array<C2String>& /*tracks*/) { return false; }

    // The dispatcher asks this before each delivery: an event on its way also
    // ends the script's sleep.
    bool IsEventEnabled() final
    {
        m_bAsleep = false;
        return IsActive();
    }

    // Ends the script's sleep (SleepUntilWoken): the module's next turn for it
    // calls its Update again. Whatever changes a sleeping script from outside
    // its events, its script messages, its loads and its skips calls it.
    void Wake() { m_bAsleep = false; }
    bool IsAsleep() const { return m_bAsleep; }

    // The text parameters its creator hands it.
    A2Array<C2String> Parameters;
    // The unit that set the script off; not owned, not saved.
    CSoldier* Activator = nullptr;
    // The actor whose interaction started it; not owned, not saved.
    CActor* SourceActor = nullptr;
    // Set by the module while the script's side is not hosted on this machine.
    bool Suspended = false;

private:
    friend class CScriptingModule;
    // GetSide, asked once when the module creates the script: a class's side
    // never changes, and the module's turn comes every frame.
    int32_t m_nSide = 0;
    bool m_bAsleep = false;

protected:
    // Called from Update when the next updates would do nothing until the
    // script hears from outside: a registered event, a script message, a load
    // of its state, a skip, or a change of its suspension. The module spends
    // the script's turns without calling it until then; an Update called
    // directly still runs.
    void SleepUntilWoken() { m_bAsleep = true; }

    // The key under which scripts save, send and receive their state number.
    static constexpr const char16_t* kScriptStateKey = u"ScriptState";

    // Script messages go from the realm master of a realm with two or more
    // users to every other user whose state word has bit 4 set
    // (SCRIPT_MESSAGE, reliable), and nowhere else. A message begins with the
    // script's type id and a key; the values after the key are the caller's.
    void BeginScriptMessage(C2Archive& archive, const char16_t* key);
    // {type id, key, value}.
    void AnnounceValue(const char16_t* key, int32_t value);
    // {type id, "ScriptState", state}, for the state machines of the scripts.
    void AnnounceState(int32_t state);
    // Reads a SCRIPT_MESSAGE block in the layout above: true with the state
    // when its key is "ScriptState" (any case) and the whole block was read.
    static bool ReadAnnouncedState(const uint8_t* block, uint32_t length, int32_t& state);

public:
    // Sends a SCRIPT_MESSAGE archive as above (the scene helpers that speak
    // for a script send through it too).
    static void SendScriptMessage(C2Archive& archive);
    // Opens a SCRIPT_MESSAGE block and reads its type id and key, leaving the
    // archive at the values; false for a short or overrunning block.
    static bool OpenScriptMessage(const uint8_t* block, uint32_t length, C2Archive& archive, C2String& key);
    // Reads {type id, key, value}; false for a short or overrunning block.
    static bool ReadAnnouncedValue(const uint8_t* block, uint32_t length, C2String& key, int32_t& value);
};
