#pragma once
// The realm master's handling of what a user asks its own hero to do.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;
class CRealmControl;

// HERO_CAST from a realm user: the sender's own hero casts the command's skill;
// SOLDIER_EVENT: the weapon switch, potion and skill requests of its own hero.
void RegisterHeroMessageRows(CGameMessageTable<CRealmControl>& table);
// SOLDIER_EVENT from the realm master: what befell a unit of its realm (death,
// hits, weapon sets, companion forms and recoveries, players, AI).
void RegisterHeroClientMessageRows(CGameMessageTable<CClientGameControl>& table);
