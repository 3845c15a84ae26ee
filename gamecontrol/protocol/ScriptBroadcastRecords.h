#pragma once
// The archive-form messages that the campaign scripts broadcast: the units a
// script removed (DELETE_SOLDIERS) and the battle message box of a teleport
// of every player (BATTLE_MESSAGE_BOX).
#include "foundation/A2Array.h"

#include <cstdint>

class C2Archive;

// DELETE_SOLDIERS (606) payload: int32 count, then count uint16 unit ids.
// Unit ids travel in 16 bits; an id that does not fit is left out (live ids
// stay below 65536), so that a receiver never deletes a wrong unit. Answers
// the number of ids written.
int32_t WriteDeleteSoldiers(C2Archive& archive, const A2Array<uint32_t>& unitIds);

// BATTLE_MESSAGE_BOX (632) payload: int32 value (a delay in ms for the
// teleport boxes), int32 box kind.
void WriteBattleMessageBox(C2Archive& archive, int32_t value, int32_t kind);

// The box kind of the teleport of every player ("common.network.teleporting").
inline constexpr int32_t kBattleMessageBoxTeleporting = 7;
