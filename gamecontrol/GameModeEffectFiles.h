#pragma once
// The effects of the multiplayer game modes, named by fixed paths rather than
// by configuration. Effects are played by the HashName of the path.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

// The first flag of capture the flag, set up at the map's "ctf_flag_1".
const C2String& CTFFlag1EffectFile();
// The second flag, at "ctf_flag_2".
const C2String& CTFFlag2EffectFile();
// One edge of the current hill's outline in king of the hill.
const C2String& HillOutlineEffectFile();
// Shown above each captain's hero; the same file as the second flag's, so
// the two share one effect key.
const C2String& CaptainMarkerEffectFile();

// The effect key of a path: its HashName.
uint32_t GameModeEffectKey(const C2String& path);

// Appends the effect files a game mode type loads with the level: ctf both
// flags, either king of the hill the outline, captain the marker, any other
// type nothing.
void AppendGameModeEffectFiles(int32_t type, A2Array<C2String>& files);
