/*
 * Builds regions from rectangles and polygons and probes them with single points, mostly on or
 * near edges.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

TEST(Region, RectanglesHoldTheirLeftAndTopEdges)
{
    const Region rect = Region::FromRect(10, 20, 0, 5); // swapped edges are put in order
    struct Case
    {
        int32_t x;
        int32_t y;
        bool inside;
    };
    // The region spans x 0 to 10 and y 5 to 20, so (9, 19) is the last point inside, while x = 10
    // and y = 20 fall outside.
    const Case cases[] = {{0, 5, true}, {9, 19, true}, {10, 10, false}, {5, 20, false}, {-1, 6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(&rect, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(PtInRegion(nullptr, 1, 1));
}

TEST(Region, PolygonsFillEvenOdd)
{
    // A pentagram: its centre is crossed twice and so lies outside.
    const RegionPoint star[] = {{50, 0}, {80, 100}, {0, 35}, {100, 35}, {20, 100}};
    const Region region = Region::FromPolygon(star, 5);
    EXPECT_FALSE(PtInRegion(&region, 50, 50));
    EXPECT_TRUE(PtInRegion(&region, 50, 10));
    EXPECT_FALSE(PtInRegion(&region, 0, 0));
    // Two points enclose no area.
    const RegionPoint line[] = {{0, 0}, {10, 10}};
    const Region empty = Region::FromPolygon(line, 2);
    EXPECT_FALSE(PtInRegion(&empty, 5, 5));
}
