#pragma once
// A screen region in pixels, shaped like the window system's regions as far as
// the game picks with them: a rectangle or a polygon (even-odd filling), and
// the test whether a pixel lies inside.
#include <cstdint>
#include <vector>

struct RegionPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

class Region
{
public:
    // Left and top inside, right and bottom outside; swapped edges are put in order.
    static Region FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // A pixel is inside when its centre is, by the even-odd rule; fewer than
    // three points make an empty region.
    static Region FromPolygon(const RegionPoint* points, int32_t count);

    bool Contains(int32_t x, int32_t y) const;

private:
    bool m_bPolygon = false;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
    std::vector<RegionPoint> m_points;
};

// False for a null region.
bool PtInRegion(const Region* region, int32_t x, int32_t y);
