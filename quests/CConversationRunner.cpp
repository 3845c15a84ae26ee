#include "quests/CConversationRunner.h"

#include "foundation/GameUnbuilt.h"

void CConversationRunner::StartConversation(CActor*, CConversation*, CHero*)
{
    GameUnbuilt("CConversationRunner::StartConversation");
}
