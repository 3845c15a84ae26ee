#include "gamecontrol/ReplicationMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterSessionClientMessageRows(CGameMessageTable<CClientGameControl>&) {}
