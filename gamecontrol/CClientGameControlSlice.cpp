#include "gamecontrol/ReplicationMessageHandlers.h"

#include "gamecontrol/CClientGameControl.h"

void RegisterSliceClientMessageRows(CGameMessageTable<CClientGameControl>&) {}
