#pragma once
// The process-wide effect masks of named model instances: instance id to a
// 32-bit mask whose bit g shows the attached effects of group g on that
// instance. The level loader enters the named instances, the game switches
// groups through the render core, and the render core empties it with its scene.
#include <cstdint>

// Sets (on not 0) or clears bit (bit mod 32) of the id's mask, an absent id counting as 0; stores the result.
void SetModelInstanceVisibilityBit(uint32_t id, uint32_t bit, uint8_t on);
void SetInstanceEffectMask(uint32_t id, int32_t mask);
// The id's mask; 0 for an id the table does not hold.
int32_t LookupModelGlobalMap(uint32_t id);
// True and the mask when the table holds the id; false, the mask untouched, otherwise.
bool FindInstanceEffectMask(uint32_t id, int32_t& mask);
void ClearModelGlobalMap();
