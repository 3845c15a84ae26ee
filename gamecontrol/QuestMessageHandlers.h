#pragma once
// The received quest messages of the client.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;

// ON_QUEST_EVENT from the server: the local quests hear the event the host
// raised (or relayed for a realm master).
void RegisterQuestClientMessageRows(CGameMessageTable<CClientGameControl>& table);
