/*
 * Builds rectangle or polygon regions and tests pixels against them; the polygon flag decides
 * which fields Contains reads, and a default region holds no pixel.
 */
#include "platform/Region.h"

#include <algorithm>

Region Region::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Region region;
    // Edges 10 and 4 give 4 and 10, so pixels 4 to 9 lie inside.
    region.m_nLeft = std::min(left, right);
    region.m_nRight = std::max(left, right);
    region.m_nTop = std::min(top, bottom);
    region.m_nBottom = std::max(top, bottom);
    return region;
}

Region Region::FromPolygon(const RegionPoint* points, int32_t count)
{
    Region region;
    region.m_bPolygon = true;
    if (points != nullptr && count >= 3)
        region.m_points.assign(points, points + count);
    return region;
}

bool Region::Contains(int32_t x, int32_t y) const
{
    if (!m_bPolygon)
        return x >= m_nLeft && x < m_nRight && y >= m_nTop && y < m_nBottom;
    // Crossings of a ray from the pixel centre toward +x; doubles hold every
    // int32 difference and product exactly enough for the sign tests.
    const double px = static_cast<double>(x) + 0.5;
    const double py = static_cast<double>(y) + 0.5;
    bool inside = false;
    const size_t n = m_points.size();
    // The first pass takes the closing edge from last point to first; without points n - 1 wraps,
    // but j is never used.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const double xi = m_points[i].x;
        const double yi = m_points[i].y;
        const double xj = m_points[j].x;
        const double yj = m_points[j].y;
        // True only if the ends lie on opposite sides of the ray, so yj - yi below is never zero.
        if ((yi > py) != (yj > py))
        {
            const double crossX = xi + (py - yi) * (xj - xi) / (yj - yi);
            if (px < crossX)
                inside = !inside;
        }
    }
    return inside;
}

bool PtInRegion(const Region* region, int32_t x, int32_t y)
{
    return region != nullptr && region->Contains(x, y);
}
