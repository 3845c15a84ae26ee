#pragma once
// The game event numbers. Each number belongs to the subsystem that raises it;
// the ones named here are those that skill definition files name by keyword.
#include <cstdint>

enum E2Event : int32_t
{
    E2EVENT_NONE = 0,
    E2EVENT_DAMAGE_TAKEN = 10,
    E2EVENT_STRIKE = 11,
    E2EVENT_STRUCK = 12,
    E2EVENT_DEATH = 13,
    E2EVENT_SOLDIER_PULL_COLLISION = 14,
};
