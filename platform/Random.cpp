/*
 * Steps a per-thread linear congruential generator modulo 2^32; from the starting state 1 the
 * first draw is 41.
 */
#include "platform/Random.h"

namespace platform
{
namespace
{
thread_local uint32_t g_randomState = 1;
}

void SeedRandom(uint32_t seed)
{
    g_randomState = seed;
}

int32_t NextRandom()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int32_t>((g_randomState >> 16) & 0x7FFFu);
}

uint32_t CurrentRandomState()
{
    return g_randomState;
}

} // namespace platform
