#pragma once
// What the object rows decide beside the objects themselves.
#include "foundation/A2Map.h"
#include "gamedata/state/C2ArtifactData.h"

#include <cstdint>

// The key under which a map description keeps one more item: the smallest
// from 1 up that it does not hold.
uint32_t FirstFreeItemKey(const A2Map<uint32_t, C2ArtifactData>& items);
