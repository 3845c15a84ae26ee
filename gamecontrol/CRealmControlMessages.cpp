// What the realm's users send to the realm master, each row with the rights of its sender.
#include "gamecontrol/WorldMessageHandlers.h"

#include "gamecontrol/CRealmControl.h"

void RegisterRealmMessageRows(CGameMessageTable<CRealmControl>& table)
{
    (void)table;
}
