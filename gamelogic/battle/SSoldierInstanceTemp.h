#pragma once
// The temporary entry of one unit from which a frame's model record is built.
#include <cstdint>

class CUnitActor;

struct SSoldierInstanceTemp
{
    CUnitActor* unit = nullptr; // a soldier, a unit actor or a critter
    uint8_t dead = 0;
    uint8_t enemy = 0; // soldiers only: counts as an enemy of the local side
    int16_t weight = 1;
    int32_t outline = 0; // 0 not under the mouse; 2 an enemy soldier under it, else 1
    int32_t friendly = 0;
};
