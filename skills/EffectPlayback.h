#pragma once
// Visual effects that the game logic starts through the render thread.
#include <cstdint>

// Plays the effect linked to an entity of a model (at a bone, -1 none); the effect's instance id.
uint32_t PlayEffectAtPosition(uint32_t effectHash, int32_t modelId, uint32_t entityId, int32_t bone);
