#pragma once
// The two blocks of a cast that brings a user's ink monster.
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// REQUEST_INK_MONSTER (655), 12 bytes: +4 float x, +8 float y of the cast.
CGameMessageRecord<12> PackRequestInkMonster(float x, float y);
// REMOVE_INK_MONSTER (550), 8 bytes: +4 the id of the caster's user.
CGameMessageRecord<8> PackRemoveInkMonster(uint32_t userId);
