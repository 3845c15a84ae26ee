#pragma once
// The client's rows for what the host copy of a boss fight tells its users
// (643-647), taken from the server only.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;

void RegisterBossfightClientMessageRows(CGameMessageTable<CClientGameControl>& table);
