#pragma once
// The hero's messages to the other machines, each packed field by field.
#include <cstdint>

class CHero;
class CRealmControl;

// SOLDIER_STAT_CHANGED (583) to every playing realm user but the local one:
// +4 the game-control time, +8 the unit id, +12 the stat kind (2 rage,
// 3 experience), +16 the value, +20 the flag byte.
void SendHeroStatChanged(CRealmControl& realm, const CHero& hero, int32_t statKind, float value, uint8_t flag);
