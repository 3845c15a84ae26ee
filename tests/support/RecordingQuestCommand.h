#pragma once
// A quest command for trees built by hand in tests: it appends its id to a
// shared log each time it runs, answers the type and repeatable flag it was
// given, and may run an action on the quest that executes it (a command that
// sets a stage or a variable, as the real commands do).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"

#include <cstdint>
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
            m_Log->push_back(GetId());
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
