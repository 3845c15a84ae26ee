#include "quests/QuestKeywords.h"

void ClearQuestKeywordTables()
{
    // No quest keyword table is built yet, so there is nothing to empty.
}
