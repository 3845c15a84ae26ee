#pragma once
// Free functions the scripts share: spawning script units and finding the
// computer player they belong to. On the realm master the changes are told
// to the other realm users, and only when the realm has more than one.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CPlayer;
class CSoldier;

// The first player other than the local one whose enemy test against the
// local player equals the flag, in id order; else a new computer player (an
// enemy of the local player both ways when hostile), announced to the server
// with REQUEST_WORLD_BUFF. Null only without an entity manager.
CPlayer* FindOrCreateScriptPlayer(bool hostile);

// A new unit of the unit-properties id for the player (null: the hostile
// script player) at the position, facing the direction; null when the type
// cannot be made. An empty name gives the unit its type's name, yet the
// empty name is what SPAWN_SOLDIER carries.
CSoldier* SpawnScriptSoldier(uint32_t propertiesId, const C2String& name, const D3DXVECTOR2& position,
                             const D3DXVECTOR2& direction, CPlayer* player, bool findFreeSpot, int32_t squadId,
                             bool appear);

// The unit whose lower-cased name hashes to the value: the players' soldiers
// in player id order, each player's units in order; null when none. The
// finder by text hashes its lower-cased text.
CSoldier* FindUnitByNameHash(uint32_t nameHash);
CSoldier* FindUnitByName(const C2String& name);
