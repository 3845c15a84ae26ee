// The client's rows of cut scenes, conversations, quests, boss fights and rewards.
#include "gamecontrol/WorldMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterStoryClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    (void)table;
}
