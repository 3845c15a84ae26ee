// The client's view of the running game mode.
#include "gamecontrol/WorldMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterGameModeClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    (void)table;
}
