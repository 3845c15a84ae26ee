#pragma once
// The commands that change the running quest itself: its stage, markers,
// task states and variables.
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"

#include <cstdint>

class CQuestCommand_SetStage : public CQuestCommand
{
public:
    explicit CQuestCommand_SetStage(int32_t stage) : m_Stage(stage) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETSTAGE; }

    int32_t m_Stage = 0;
};

class CQuestCommand_Mark : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_MARK; }

    C2String m_Map;
    C2String m_ObjectName;
    int32_t m_ObjectKind = 3; // EID_HOLDER_TYPE
    C2String m_MarkerWord;
    C2String m_TaskName;
};

class CQuestCommand_SetTaskState : public CQuestCommand
{
public:
    CQuestCommand_SetTaskState(const C2String& task, int32_t state) : m_TaskName(task), m_State(state) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETTASKSTATE; }

    C2String m_TaskName;
    int32_t m_State = QUEST_STATE_INACTIVE;
};

class CQuestCommand_SetVariable : public CQuestCommand
{
public:
    CQuestCommand_SetVariable(const C2String& name, int32_t value, bool add) : m_Name(name), m_Value(value), m_Add(add) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETVARIABLE; }
    bool IsRepeatable() const override { return m_Add; }

    C2String m_Name;
    int32_t m_Value = 0;
    bool m_Add = false;
};

// Counts the living soldiers of the current map by unit type or by name and
// hands the count to the host as a quest variable.
class CQuestCommand_CountSoldiers : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_COUNTSOLDIERS; }
    bool IsRepeatable() const override { return true; }

    C2String m_Map;
    C2String m_Variable;
    uint32_t m_Key = 0; // HashName of the lower-cased type or name
    bool m_ByType = true;
};
