// The client's rows of sounds, effects, spell carriers and physics.
#include "gamecontrol/WorldMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterWorldClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    (void)table;
}
