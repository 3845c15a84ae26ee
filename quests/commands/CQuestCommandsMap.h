#pragma once
// The commands that change a map's objects: on the map being played the live
// object, on any other map its stored description, so that the change is
// there when the map is next entered.
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"

#include <cstdint>

class CQuestCommand_EnableEntrance : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ENABLEENTRANCE; }

    C2String m_Map;
    C2String m_Entrance;
    bool m_Enabled = false;
};

class CQuestCommand_EnableMultiEntrance : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ENABLEMULTIENTRANCE; }

    C2String m_Map;
    C2String m_Object;
    C2String m_Target;
    bool m_Enabled = false;
};

class CQuestCommand_EnableTrigger : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ENABLETRIGGER; }

    C2String m_Map;
    C2String m_Trigger;
    bool m_Active = false;
};

class CQuestCommand_AddLoot : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ADDLOOT; }
    bool IsRepeatable() const override { return true; }

    C2String m_Map;
    C2String m_Object;
    C2String m_ObjectKind; // "soldier", "npc" or "dummy"
    C2String m_Loot;
};

class CQuestCommand_EnableWaypoint : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_ENABLEWAYPOINT; }

    C2String m_Key; // "map;waypoint"
    bool m_Enabled = true;
};

class CQuestCommand_SetEntranceTarget : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SETENTRANCETARGET; }

    C2String m_Map;
    C2String m_Entrance;
    C2String m_Target;
};
