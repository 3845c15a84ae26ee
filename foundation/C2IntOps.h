#pragma once
// Integer steps of the screen geometry types, kept free of undefined
// behaviour: sums and products wrap as the 32-bit machine arithmetic does,
// and a float becomes an int the way the x86 truncating conversion does it
// (out of range or not a number gives INT32_MIN).
#include <cmath>
#include <cstdint>
#include <limits>

namespace c2int
{

inline int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t Mul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t Neg(int32_t a)
{
    return Sub(0, a);
}

// Truncates toward zero. Callers never divide by 0; should one, the result is
// 0 instead of a crash.
inline int32_t Div(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    if (b == -1)
        return Neg(a);
    return a / b;
}

inline int32_t TruncFloat(float f)
{
    // 2^31 is exactly representable; everything in [-2^31, 2^31) truncates into range.
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

// Truncated toward zero and held at the int range; NaN gives 0. For values
// from data files, where the wrapping machine conversion would turn a huge
// amount into its opposite.
inline int32_t TruncSaturated(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

inline int32_t TruncDouble(double d)
{
    if (!(d >= -2147483648.0 && d < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

inline int32_t MulFloat(int32_t a, float f)
{
    return TruncFloat(static_cast<float>(a) * f);
}

inline int32_t DivFloat(int32_t a, float f)
{
    return TruncFloat(static_cast<float>(a) / f);
}

} // namespace c2int
