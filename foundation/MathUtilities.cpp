#include "foundation/MathUtilities.h"

#include <cmath>
#include <cstring>

float FastInverseSqrt(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    bits = 0x5F3759DFu - (bits >> 1);
    float y = 0.0f;
    std::memcpy(&y, &bits, sizeof(y));
    return (1.5f - 0.5f * x * y * y) * y;
}

float Square(float x)
{
    return x * x;
}

float Sinc(float x)
{
    if (x == 0.0f)
        return 1.0f;
    return std::sin(x) / x;
}

namespace
{
// Searched in 64 bits: a doubling of a 32-bit value past 2^31 wraps to 0 and never ends.
uint64_t NextPowerOfTwoWide(uint32_t n)
{
    uint64_t c = 1;
    while (c < n)
        c <<= 1;
    return c;
}

uint32_t NarrowPowerOfTwo(uint64_t c)
{
    return c > 0xFFFFFFFFull ? 0u : static_cast<uint32_t>(c);
}
} // namespace

uint32_t NextPowerOfTwo(uint32_t n)
{
    return NarrowPowerOfTwo(NextPowerOfTwoWide(n));
}

uint32_t PreviousPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t c = 1;
    while (c <= n / 2)
        c <<= 1;
    return c;
}

uint32_t NearestPowerOfTwo(uint32_t n)
{
    const uint64_t c = NextPowerOfTwoWide(n);
    return NarrowPowerOfTwo(4 * static_cast<uint64_t>(n) < 3 * c ? c / 2 : c);
}

float SnapToInteger(float x, float tolerance)
{
    const float half = x + 0.5f;
    float r = half;
    // Only a value inside the 32-bit range went through the integer; NaN stays NaN and never snaps.
    if (half >= -2147483648.0f && half < 2147483648.0f)
        r = static_cast<float>(static_cast<int32_t>(std::floor(half)));
    return std::fabs(r - x) < tolerance ? r : x;
}

float Identity(float x)
{
    return x;
}
