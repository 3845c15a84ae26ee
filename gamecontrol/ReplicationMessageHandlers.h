#pragma once
// The client's rows that keep a map's shared state alike on every machine:
// the network session and lobby, unit creation and movement, combat, and
// the full snapshot of a map.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;
class ILobbyWindow;
struct SUser;

// The session, realm, lobby and character messages.
void RegisterSessionClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// Unit creation and movement.
void RegisterUnitClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// Unit combat, flags, modifiers and equipment.
void RegisterCombatClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// The full game slice of a map.
void RegisterSliceClientMessageRows(CGameMessageTable<CClientGameControl>& table);

// The menu's lobby window while the menu runs and the lobby is shown; null otherwise.
ILobbyWindow* FindShownLobby();
// A user's hero, companion and ink monster leave their player and the game,
// and the control forgets their stamps, commands and glides.
void DeleteUserUnits(CClientGameControl& control, SUser& user);
// A user's ink monster leaves the game; its record names none after.
void DeleteInkMonster(CClientGameControl& control, SUser& user);
