#pragma once
// The keyword tables of the quest files: states, commands, events, rewards,
// condition value types and condition operators. Each table names a value and
// reads a key word back in any letter case; a word the table does not hold
// reads as the table's unknown value.
#include "foundation/C2String.h"

#include <cstdint>

// Quest, stage and task states.
enum EQuestState : int32_t
{
    QUEST_STATE_INACTIVE = 0,
    QUEST_STATE_ACTIVE = 1,
    QUEST_STATE_COMPLETED = 2,
    QUEST_STATE_FAILED = 3,
    QUEST_STATE_HIDDEN = 4,
    QUEST_STATE_UNKNOWN = 5,
};

enum EQuestCommandType : int32_t
{
    QUEST_COMMAND_SETSTAGE = 0,
    QUEST_COMMAND_MARK = 1,
    QUEST_COMMAND_ADDSTORYDATA = 2,
    QUEST_COMMAND_REMOVESTORYDATA = 3,
    QUEST_COMMAND_SETTASKSTATE = 4,
    QUEST_COMMAND_RUNSCRIPT = 5,
    QUEST_COMMAND_SPAWNMONSTER = 6,
    QUEST_COMMAND_SETVARIABLE = 7,
    QUEST_COMMAND_COUNTSOLDIERS = 8,
    QUEST_COMMAND_MOVENPC = 9,
    QUEST_COMMAND_ENABLEENTRANCE = 10,
    QUEST_COMMAND_ENABLEMULTIENTRANCE = 11,
    QUEST_COMMAND_ENABLETRIGGER = 12,
    QUEST_COMMAND_ADDLOOT = 13,
    QUEST_COMMAND_SETADVANCELEVEL = 14,
    QUEST_COMMAND_SETLAIR = 15,
    QUEST_COMMAND_ENABLEWAYPOINT = 16,
    QUEST_COMMAND_SETENTRANCETARGET = 17,
    QUEST_COMMAND_CHANGEMAP = 18,
    QUEST_COMMAND_ADDTROPHYSLOT = 19,
    QUEST_COMMAND_UNKNOWN = 20,
};

enum EQuestEventType : int32_t
{
    QUEST_EVENT_ONSTORYDATA = 0,
    QUEST_EVENT_ONQUESTSTATECHANGED = 1,
    QUEST_EVENT_ONMAPCHANGED = 2,
    QUEST_EVENT_ONITEMGOT = 3,
    QUEST_EVENT_ONSOLDIERKILLED = 4,
    QUEST_EVENT_ONSOLDIERKILLEDNAME = 5,
    QUEST_EVENT_ONSOLDIERGROUPKILLED = 6,
    QUEST_EVENT_ONVARIABLECHANGED = 7,
    QUEST_EVENT_UNKNOWN = 8,
};

enum EQuestRewardType : int32_t
{
    QUEST_REWARD_RANDOMITEM = 0,
    QUEST_REWARD_SPECIFICITEM = 1,
    QUEST_REWARD_XP = 2,
    QUEST_REWARD_GOLD = 3,
    QUEST_REWARD_STORYDATA = 4,
    QUEST_REWARD_INFO = 5,
    QUEST_REWARD_ABILITYPOINT = 6,
    QUEST_REWARD_SKILLPOINT = 7,
    QUEST_REWARD_VIRAVEZESKILLPOINT = 8,
    QUEST_REWARD_SKILL = 9,
    QUEST_REWARD_UNKNOWN = 10,
};

// What a condition compares; 0 compares nothing and always holds.
enum EQuestConditionValueType : int32_t
{
    QUEST_CONDITION_NONE = 0,
    QUEST_CONDITION_VARIABLE = 1,
    QUEST_CONDITION_ITEMCOUNT = 2,
    QUEST_CONDITION_HASSTORYDATA = 3,
    QUEST_CONDITION_HASCLASS = 4,
    QUEST_CONDITION_UNKNOWN = 5,
};

// 6 is both the unknown word and the operator of a condition that has none.
enum EQuestConditionOperandType : int32_t
{
    QUEST_OPERATOR_EQUAL = 0,
    QUEST_OPERATOR_NOT_EQUAL = 1,
    QUEST_OPERATOR_SMALLER = 2,
    QUEST_OPERATOR_SMALLER_EQUAL = 3,
    QUEST_OPERATOR_GREATER = 4,
    QUEST_OPERATOR_GREATER_EQUAL = 5,
    QUEST_OPERATOR_NONE = 6,
};

// The key word of a value, empty for a value outside its table.
C2String QuestStateName(int32_t value);
C2String QuestCommandName(int32_t value);
C2String QuestEventName(int32_t value);
C2String QuestRewardName(int32_t value);
C2String QuestConditionValueTypeName(int32_t value);
C2String QuestConditionOperatorName(int32_t value);

// The value of a key word in any letter case, or the table's unknown value.
EQuestState QuestStateFromName(const C2String& text);
EQuestCommandType QuestCommandFromName(const C2String& text);
EQuestEventType QuestEventFromName(const C2String& text);
EQuestRewardType QuestRewardFromName(const C2String& text);
EQuestConditionValueType QuestConditionValueTypeFromName(const C2String& text);
EQuestConditionOperandType QuestConditionOperatorFromName(const C2String& text);

// Empties the six lookup maps (at shut-down); the next lookup builds its map again.
void ClearQuestKeywordTables();
