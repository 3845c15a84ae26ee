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

// Whether the clock, at now, has passed a deadline of the same clock: true
// once now is later than it, across the wrap as the stamps are ordered.
inline bool IsClockPast(uint32_t now, uint32_t deadline)
{
    return static_cast<int32_t>(now - deadline) > 0;
}

// A clock value kept where 0 means "none": a value that falls on 0 at the
// wrap is kept as 1, a millisecond later, instead of being lost.
inline uint32_t KeepClockValue(uint32_t value)
{
    return value != 0 ? value : 1u;
}
