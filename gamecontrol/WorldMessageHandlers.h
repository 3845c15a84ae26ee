#pragma once
// The rows of the shared world beside units and combat: sounds, effects,
// casts and physics; world objects, loot and lairs; cut scenes, conversations,
// quests and rewards; the game modes; and the realm's own rows.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;
class CRealmControl;

// Sounds, effects, spell carriers and physics.
void RegisterWorldClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// World objects, loot and lairs.
void RegisterObjectClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// Cut scenes, conversations, quests, boss fights and rewards.
void RegisterStoryClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// The game mode's messages.
void RegisterGameModeClientMessageRows(CGameMessageTable<CClientGameControl>& table);
// What the realm's users send to the realm master.
void RegisterRealmMessageRows(CGameMessageTable<CRealmControl>& table);
