#pragma once
// The explored grid's cell test, inline for loops that ask it for many points
// a frame (the maps); CCharacterProfile::IsExplored answers through it.
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>

namespace explored
{
// The area's corners are (x0, y0) and (x1, y1); the grid holds width x height
// bytes, row by row, a cell explored when its byte is not 0.
inline bool IsCellExplored(const uint8_t* grid, int32_t width, int32_t height, float x0, float y0, float x1,
                           float y1, const D3DXVECTOR2& point)
{
    const float fx = (point.x - x0) / (x1 - x0) * static_cast<float>(width);
    const float fy = (point.y - y0) / (y1 - y0) * static_cast<float>(height);
    // Truncation toward zero: a point less than a cell before the near edge is in cell 0.
    if (!(fx > -1.0f && fx < static_cast<float>(width)) || !(fy > -1.0f && fy < static_cast<float>(height)))
        return false;
    const int32_t x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
    return grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
}
} // namespace explored
