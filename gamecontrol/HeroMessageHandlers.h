#pragma once
// The realm master's handling of what a user asks its own hero to do.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CRealmControl;

// HERO_CAST from a realm user: the sender's own hero casts the command's skill.
void RegisterHeroMessageRows(CGameMessageTable<CRealmControl>& table);
