#include "gamecontrol/ReplicationMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterCombatClientMessageRows(CGameMessageTable<CClientGameControl>&) {}
