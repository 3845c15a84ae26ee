#pragma once
// The axis-aligned bounds of a ring of points, as the regions keep them.
#include <algorithm>
#include <vector>

#include "platform/D3DXMath.h"

// Straight minima and maxima: a centre-and-half-extent form can round a vertex
// just outside its own box. No points give (0, 0) for both.
inline void GetPointBounds(const std::vector<D3DXVECTOR2>& points, D3DXVECTOR2& low, D3DXVECTOR2& high)
{
    if (points.empty())
    {
        low = high = D3DXVECTOR2(0.0f, 0.0f);
        return;
    }
    low = high = points[0];
    for (const D3DXVECTOR2& p : points)
    {
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
}
