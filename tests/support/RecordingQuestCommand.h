#pragma once
// A quest command for trees built by hand in tests: it appends its id to a
// shared log each time it runs, answers the type and repeatable flag it was
// given, and may run an action on the quest that executes it (a command that
// sets a stage or a variable, as the real commands do).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

class CQuest;

class CRecordingQuestCommand : public CQuestCommand
{
public:
    using Log = std::vector<uint32_t>;
    using Action = std::function<void(CQuest&)>;

    CRecordingQuestCommand(Log* log, uint32_t id, int32_t type = 7, bool repeatable = false, Action action = {})
        : m_Log(log), m_Type(type), m_Repeatable(repeatable), m_Action(std::move(action))
    {
        SetId(id);
    }

    void Execute() override
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Label != 0 ? m_Label : GetId());
        ++m_Runs;
        if (m_Action && GetQuest() != nullptr)
            m_Action(*GetQuest());
    }
    int32_t GetType() const override { return m_Type; }
    bool IsRepeatable() const override { return m_Repeatable; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const override
    {
        if (m_PreloadUnit != 0)
            unitTypes.Add(m_PreloadUnit);
        if (m_PreloadName.GetLength() > 0)
            names.Add(m_PreloadName);
    }

    int32_t Runs() const { return m_Runs; }
    // Logged instead of the id when not 0 (the reader gives parsed commands hashed ids).
    uint32_t m_Label = 0;
    // What CollectPreloads hands out (0 / empty: nothing).
    int32_t m_PreloadUnit = 0;
    C2String m_PreloadName;

private:
    Log* m_Log;
    int32_t m_Type;
    bool m_Repeatable;
    Action m_Action;
    int32_t m_Runs = 0;
};

// The log of the commands that ParseRecordingQuestCommand makes.
inline CRecordingQuestCommand::Log* g_RecordingQuestCommandLog = nullptr;

// A command parser for SetQuestCommandParser: every line becomes a recording
// command of the line's type that logs the line's first value (a number) and
// is repeatable when its second value is "repeat".
inline CQuestCommand* ParseRecordingQuestCommand(int32_t type, const A2Array<C2String>& values)
{
    auto* command = new CRecordingQuestCommand(g_RecordingQuestCommandLog, 0, type,
                                               values.GetCount() > 1 && values[1] == u"repeat");
    if (values.GetCount() > 0)
    {
        C2String first = values[0];
        command->m_Label = static_cast<uint32_t>(std::strtoul(first.GetNarrow(), nullptr, 10));
    }
    return command;
}
