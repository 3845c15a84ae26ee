/*
 * Converts between world coordinates and 33-unit trap cells.
 */
#include "gamedata/state/TrapCellConversion.h"

#include "gamedata/state/StateArchiveVersions.h"

#include <cmath>

namespace gamedata
{
int32_t WorldToTrapCell(float coordinate)
{
    const float scaled = coordinate * kTrapCellsPerUnit + 0.5f;
    // Casting NaN or an out-of-range float to int32_t is undefined, so those cases return before
    // the cast; 60.0 scales to about 2.32 and gives cell 2.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483648.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

D3DXVECTOR2 TrapCellToWorld(int32_t x, int32_t y)
{
    return D3DXVECTOR2(static_cast<float>(x) * kTrapCellSize, static_cast<float>(y) * kTrapCellSize);
}
} // namespace gamedata
