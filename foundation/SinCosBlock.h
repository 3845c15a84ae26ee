#pragma once
// Sines and cosines of many angles at once, for loops that turn thousands of
// phases a frame. The same fixed sequence of IEEE operations runs for every
// angle, in the vector lanes and in the tail alike, so a result is the same to
// the last bit on every machine and for every position in the block (the C
// library's sincosf differs between library versions and is one call per
// angle). Machines with AVX2 run eight lanes per instruction instead of four:
// the same operations, so the same bits.
#include <cstddef>

// sines[i] = sin(angles[i]) and cosines[i] = cos(angles[i]) for i < count,
// within two units of the float's last place (8e-8) of the double-precision
// sine and cosine of the float angle for |angle| up to 1.5e6; beyond that the
// angle is reduced
// by 2 pi in double precision first (exact to ~1e-16 of the angle). An angle
// that is not finite gives NaN for both, as the C library's functions do.
// The sines may be written over the angles themselves; the cosines go to an
// array of their own.
void SinCosBlock(const float* angles, float* sines, float* cosines, size_t count);
