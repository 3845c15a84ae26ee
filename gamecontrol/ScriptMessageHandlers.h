#pragma once
// SCRIPT_MESSAGE: a block for the running script of the int32 type id at the
// start of its payload.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;
class CRealmControl;

// From the server or the realm master: every script message is delivered.
void RegisterScriptClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// From a realm user, on the realm master: only the pairs users may send.
void RegisterScriptMessageRows(CGameMessageTable<CRealmControl>& table);
