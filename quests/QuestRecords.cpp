/*
 * Frees the commands held in condition trees, depth first, and empties the lists so that no
 * deleted pointer stays behind.
 */
#include "quests/QuestRecords.h"

#include "quests/CQuestCommand.h"

void SQuestConditionalCommand::DeleteCommands()
{
    for (SQuestConditionalCommand& child : children)
        child.DeleteCommands();
    // The children hold raw command pointers, so clearing them before the loop would leak those
    // commands.
    children.Clear();
    commands.DeleteAll();
}

void SQuestEventCommand::DeleteCommands()
{
    for (SQuestConditionalCommand& root : commands)
        root.DeleteCommands();
    commands.Clear();
}

void SQuestStage::DeleteCommands()
{
    for (SQuestConditionalCommand& root : conditionalCommands)
        root.DeleteCommands();
    conditionalCommands.Clear();
    for (SQuestEventCommand& trigger : eventCommands)
        trigger.DeleteCommands();
    eventCommands.Clear();
}
