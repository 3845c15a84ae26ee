#pragma once
// Small numeric helpers: the fast inverse square root of the cloth normals,
// and powers of two and snapping with their edge values pinned down.
#include <cstdint>

// One Newton step from the 0x5F3759DF guess: within 0.2 % of 1/sqrt(x) for x > 0.
float FastInverseSqrt(float x);
float Square(float x);
// sin(x)/x, and 1 at 0.
float Sinc(float x);
// The smallest power of two not below n; 1 for 0, and 0 when the answer would be 2^32.
uint32_t NextPowerOfTwo(uint32_t n);
// The largest power of two not above n; 0 for 0.
uint32_t PreviousPowerOfTwo(uint32_t n);
// With c = NextPowerOfTwo(n): c/2 when 4n < 3c, else c; 0 when the answer would be 2^32.
uint32_t NearestPowerOfTwo(uint32_t n);
// x rounded half up when that lies closer to x than the tolerance, else x.
float SnapToInteger(float x, float tolerance);
float Identity(float x);
