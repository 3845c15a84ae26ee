/*
 * Draws a number below a range by joining as many 15-bit random values as the range needs and
 * taking the remainder.
 */
#include "foundation/RandomShuffle.h"

uint32_t RandomBelow(uint32_t range)
{
    if (range == 0)
        return 0;
    uint64_t value = static_cast<uint64_t>(platform::NextRandom());
    // For a range of 40000, 32767 is below 39999, so a second value is shifted in.
    for (uint64_t covered = platform::kRandMax; covered < range - 1; covered = (covered << 15) | platform::kRandMax)
        value = (value << 15) | static_cast<uint64_t>(platform::NextRandom());
    return static_cast<uint32_t>(value % range);
}
