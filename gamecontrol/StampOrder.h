#pragma once
// The order of game-control clock values (milliseconds since the game
// control started), which wrap at 2^32 after some 49 days. Two values are
// compared by their signed 32-bit difference: of two stamps the later is the
// one less than 2^31 ahead, an order that holds across the wrap where a plain
// unsigned comparison turns every stamp after it into an old one.
#include <cstdint>

// A stored stamp of 0 means none yet: every other stamp comes after it, and
// it comes after none. Without that rule a unit seen for the first time would
// take nothing stamped more than 2^31 ms after the clock started.
inline bool IsStampNewer(uint32_t stamp, uint32_t stored)
{
    return stored == 0 ? stamp != 0 : static_cast<int32_t>(stamp - stored) > 0;
}

inline bool IsStampOlder(uint32_t stamp, uint32_t stored)
{
    return stored != 0 && static_cast<int32_t>(stored - stamp) > 0;
}
