#pragma once
// The records a quest file fills: tasks, rewards, condition trees with their
// commands, event triggers and stages. The quest that read them owns every
// command inside them; copies of these records share the command pointers
// (the quest walks copies of its trigger lists), so only the owning quest
// deletes them, through DeleteCommands.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2QuestData.h"
#include "quests/QuestKeywords.h"

#include <cstdint>

class CQuest;
class CQuestCommand;

// One task of a quest.
struct SQuestTask
{
    C2String id; // the TaskID value as written
    int32_t state = QUEST_STATE_ACTIVE;
};

// One reward. RandomItem rewards are kept as loot entries instead.
struct SQuestReward
{
    int32_t type = QUEST_REWARD_UNKNOWN;
    C2String text; // StoryData and Info rewards
    int32_t value = 0; // a number or a name hash for the others
};

// A condition and what it guards; the children are tested after the commands.
struct SQuestConditionalCommand
{
    int32_t valueType = QUEST_CONDITION_NONE;
    int32_t operatorType = QUEST_OPERATOR_NONE;
    C2String text; // the variable, item, story-data or class name tested
    int32_t value = 0;
    A2Array<CQuestCommand*> commands;
    A2Array<SQuestConditionalCommand> children;

    // Evaluate and CollectCommands run with the quest (CQuest.cpp).
    // Whether the condition holds for the quest (false for no quest).
    bool Evaluate(const CQuest* quest) const;
    // Appends the commands of this node and of its children whose conditions hold.
    void CollectCommands(const CQuest* quest, A2Array<CQuestCommand*>& list) const;
    // Deletes every command of the tree, the children's first, and empties the lists.
    void DeleteCommands();
};

// A trigger: when an event of its type and parameters arrives, its tree runs.
struct SQuestEventCommand
{
    int32_t eventType = QUEST_EVENT_UNKNOWN;
    int32_t firstParameter = 0;  // a name hash
    int32_t secondParameter = 0; // per event type
    A2Array<SQuestConditionalCommand> commands; // at most one root from the parser

    void DeleteCommands();
};

// One stage of a quest.
struct SQuestStage
{
    // The stage marker's type that means no marker.
    static constexpr int32_t kNoMarker = 4;

    SQuestStage() { marker.markKind = kNoMarker; }

    int32_t number = 0;
    bool optional = false;
    int32_t state = QUEST_STATE_INACTIVE; // the quest's state while this stage is current
    C2QuestMarkerData marker;
    A2Array<SQuestEventCommand> eventCommands;               // triggers of this stage only
    A2Array<SQuestConditionalCommand> conditionalCommands;   // the OnSet trees

    void DeleteCommands();
};
