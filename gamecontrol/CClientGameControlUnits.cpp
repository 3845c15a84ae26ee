#include "gamecontrol/ReplicationMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterUnitClientMessageRows(CGameMessageTable<CClientGameControl>&) {}
