#pragma once
// The toolkit's float-to-pixel conversions. All work in float, as the layout
// always has, and saturate at the 32-bit limits with NaN read as 0.
#include <cstdint>

namespace uiround
{
// Truncation towards zero.
inline int32_t Trunc(float f)
{
    if (f != f)
        return 0;
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

// Layout conversions: add 0.5, then truncate.
inline int32_t Half(float f)
{
    return Trunc(f + 0.5f);
}

// Offsets: 0.01 towards the sign guards against a float just below a whole pixel.
inline int32_t Nudge(float f)
{
    return Trunc(f + (f < 0.0f ? -0.01f : 0.01f));
}

// Positions: 0.5 added first, then the 0.01 rule.
inline int32_t Position(float f)
{
    return Nudge(f + 0.5f);
}
} // namespace uiround
