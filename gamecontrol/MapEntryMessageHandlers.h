#pragma once
// Entering a map, the client's side: the map change the server orders, the
// map to load, the request for the own character and its creation, the
// start once everybody has loaded. The realm master's side is among the
// realm's rows; both place characters alike (ChooseCharacterPlace).
#include "foundation/C2String.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "platform/D3DXMath.h"

class C2CharacterData;
class C2MapData;
class CClientGameControl;
class CGameObjectManager;
struct SUser;

// INIT_CHANGE_MAP, MAP_INFO, REQUEST_CHARACTER_INFO, CREATE_CHARACTER and
// PLAYER_LOAD_DONE, from the server or this map's realm master.
void RegisterMapEntryClientMessageRows(CGameMessageTable<CClientGameControl>& table);

// Where a user's characters appear on the loaded map, from the entry the
// user asked for. A set point wins, facing (1, 0); else a "Waypoint_" entry
// names a waypoint (falling back on the map's first named point); else the
// named point of that name. A record that no rule placed and that has no
// position of its own goes to the first named point (or (0, 0)).
void ChooseCharacterPlace(const C2MapData* map, CGameObjectManager* objects, const C2String& entry,
                          const D3DXVECTOR2& point, C2CharacterData& hero, C2CharacterData& companion);

// A user's character reset: its hero, companion and further units are gone
// from its record.
void ResetUserCharacter(SUser& user);
