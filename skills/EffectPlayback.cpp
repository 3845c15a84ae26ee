#include "skills/EffectPlayback.h"

#include "foundation/GameUnbuilt.h"

uint32_t PlayEffectAtPosition(uint32_t, int32_t, uint32_t, int32_t) { GameUnbuilt("PlayEffectAtPosition"); }
