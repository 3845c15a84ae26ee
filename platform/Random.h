#pragma once
// The C runtime's rand()/srand() sequence, reproduced exactly so that every
// draw the game makes matches the original platform on any machine.
#include <cstdint>

namespace platform
{

constexpr int32_t kRandMax = 32767;

// Sets the calling thread's state to the seed (each thread starts at 1).
void SeedRandom(uint32_t seed);

// Next value in 0 .. kRandMax: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
int32_t NextRandom();

// The calling thread's state, as SeedRandom would set it to go on from here.
uint32_t CurrentRandomState();

} // namespace platform
