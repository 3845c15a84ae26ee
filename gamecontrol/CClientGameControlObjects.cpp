// The client's rows of world objects, loot and lairs.
#include "gamecontrol/WorldMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterObjectClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    (void)table;
}
