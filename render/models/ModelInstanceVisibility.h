#pragma once
// The visibility mask the model code keeps per model instance id.
#include <cstdint>

// Sets or clears one bit (0 .. 31) of the instance's mask; a missing id counts as mask 0.
void SetModelInstanceVisibilityBit(uint32_t instanceId, int32_t bit, bool on);
uint32_t GetModelInstanceVisibilityMask(uint32_t instanceId);
