/*
 * Holds the arguments of campaign commands as plain public fields until Execute runs.
 * ParseQuestCommand creates the objects, passing values to a constructor or, for
 * CQuestCommand_RunScript, assigning the fields afterwards. GetType returns the QUEST_COMMAND_
 * constant under which the parser chose the class, so the two must stay in step.
 */
#pragma once
// The commands that change the character's campaign: story data, scripts,
// advance level, lair, trophy slots and the map being played.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"

#include <cstdint>

class CQuestCommand_AddStoryData : public CQuestCommand
{
public:
    explicit CQuestCommand_AddStoryData(const C2String& name) : m_Name(name) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ADDSTORYDATA; }

    C2String m_Name;
};

class CQuestCommand_RemoveStoryData : public CQuestCommand
{
public:
    explicit CQuestCommand_RemoveStoryData(const C2String& name) : m_Name(name) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_REMOVESTORYDATA; }

    C2String m_Name;
};

class CQuestCommand_RunScript : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_RUNSCRIPT; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const override;

    C2String m_Script;
    // The values after the script name, in their order on the line; empty when the line holds the
    // name alone.
    A2Array<C2String> m_Parameters;
};

class CQuestCommand_SetAdvanceLevel : public CQuestCommand
{
public:
    explicit CQuestCommand_SetAdvanceLevel(int32_t level) : m_Level(level) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETADVANCELEVEL; }

    // Comes from the line's single value through TriggerParameterNumber.
    int32_t m_Level = 0;
};

class CQuestCommand_SetLair : public CQuestCommand
{
public:
    explicit CQuestCommand_SetLair(const C2String& map) : m_Map(map) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETLAIR; }

    C2String m_Map; // empty: no lair
};

class CQuestCommand_ChangeMap : public CQuestCommand
{
public:
    // Both strings are required; the parser rejects a line without exactly two values.
    CQuestCommand_ChangeMap(const C2String& map, const C2String& entrance) : m_Map(map), m_Entrance(entrance) {}
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_CHANGEMAP; }

    C2String m_Map;
    C2String m_Entrance;
};

class CQuestCommand_AddTrophySlot : public CQuestCommand
{
public:
    // Has no fields to fill: the parser accepts the line with whatever number of values.
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ADDTROPHYSLOT; }
};
