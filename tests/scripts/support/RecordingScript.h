#pragma once
// Test script classes: scripts that record what the module and their callers
// ask of them, made through the script factory's test seam. A test installs
// a CRecordingScriptFactory for the ids it wants; any other id goes to the
// factory's own rows.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptFactory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What every recording script writes to: one line per call, "<name>:<call>".
struct SScriptLog
{
    std::vector<std::string> lines;
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class CRecordingScript : public CScriptBase
{
public:
    struct SSpec
    {
        std::string name;
        int32_t side = 0;
        bool skips = false;        // SkipCutscene answers true
        bool music = false;        // GetMusicOverride appends its name and answers true
        bool saves = true;         // SaveState's answer
        int32_t finishAfter = -1;  // Update answers false on this call (1 = first); -1 never
        std::function<void()> onUpdate = {}; // runs inside Update, before the answer
        bool sleeps = false;       // Update ends with SleepUntilWoken
    };

    CRecordingScript(ESCRIPTTYPEID typeId, const SSpec& spec, SScriptLog& log) : m_typeId(typeId), m_spec(spec), m_log(log)
    {
    }
    ~CRecordingScript() override { m_log.lines.push_back(m_spec.name + ":deleted"); }

    bool Update() override
    {
        ++m_updates;
        m_log.lines.push_back(m_spec.name);
        if (m_spec.onUpdate)
            m_spec.onUpdate();
        if (m_spec.sleeps)
            SleepUntilWoken();
        return m_spec.finishAfter < 0 || m_updates < m_spec.finishAfter;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }
    int32_t GetSide() override { return m_spec.side; }
    void OnEvent(E2Event event, uint64_t, void*) override
    {
        m_log.lines.push_back(m_spec.name + ":event" + std::to_string(static_cast<int32_t>(event)));
    }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>&) override
    {
        unitTypes.Add(static_cast<int32_t>(m_typeId));
        m_log.lines.push_back(m_spec.name + ":preloads");
    }
    void LoadState(const C2ScriptData& data) override
    {
        State = data.GetInt(u"ScriptState", 0);
        m_log.lines.push_back(m_spec.name + ":load" + std::to_string(State));
    }
    bool SaveState(C2ScriptData& data) override
    {
        data.ints.Set(C2String(u"ScriptState"), State);
        return m_spec.saves;
    }
    bool SkipCutscene() override
    {
        m_log.lines.push_back(m_spec.name + ":skip");
        return m_spec.skips;
    }
    void OnScriptMessage(const uint8_t* block, uint32_t length) override
    {
        Messages.emplace_back(block, block + length);
        int32_t state = 0;
        if (ReadAnnouncedState(block, length, state))
            SetState(state);
    }
    bool GetMusicOverride(A2Array<C2String>& tracks) override
    {
        m_log.lines.push_back(m_spec.name + ":music");
        if (m_spec.music)
            tracks.Add(C2String(std::u16string(m_spec.name.begin(), m_spec.name.end()).c_str()));
        return m_spec.music;
    }

    // The state machine of a script class, as the classes write it.
    void SetState(int32_t state)
    {
        State = state;
        AnnounceState(state);
    }

    int32_t State = 0;
    std::vector<std::vector<uint8_t>> Messages;

private:
    ESCRIPTTYPEID m_typeId;
    SSpec m_spec;
    SScriptLog& m_log;
    int32_t m_updates = 0;
};

// Installs the test seam for its lifetime: the listed type ids make
// recording scripts of their specs.
class CRecordingScriptFactory
{
public:
    CRecordingScriptFactory()
    {
        Current() = this;
        SetScriptFactoryTestHook(&CRecordingScriptFactory::Make);
    }
    ~CRecordingScriptFactory()
    {
        SetScriptFactoryTestHook(nullptr);
        Current() = nullptr;
    }
    CRecordingScriptFactory(const CRecordingScriptFactory&) = delete;
    CRecordingScriptFactory& operator=(const CRecordingScriptFactory&) = delete;

    void Add(int32_t typeId, const CRecordingScript::SSpec& spec) { m_specs[typeId] = spec; }

    SScriptLog Log;

private:
    static CRecordingScriptFactory*& Current()
    {
        static CRecordingScriptFactory* current = nullptr;
        return current;
    }
    static CScriptBase* Make(int32_t typeId)
    {
        CRecordingScriptFactory* self = Current();
        if (self == nullptr)
            return nullptr;
        auto found = self->m_specs.find(typeId);
        if (found == self->m_specs.end())
            return nullptr;
        return new CRecordingScript(static_cast<ESCRIPTTYPEID>(typeId), found->second, self->Log);
    }

    std::map<int32_t, CRecordingScript::SSpec> m_specs;
};
