/*
 * Drives C2GridWalker along lines whose cells can be worked out by hand, then along lines with no
 * length, with NaN or infinity, and beyond the int32 range. The walker starts on the start cell,
 * and each successful step moves it on until the end cell is reached, after which stepping returns
 * false. On the longer axis positions are whole cell numbers, so the tests compare them exactly;
 * on the other axis they stay fractional and are mostly compared with a tolerance.
 */
#include "foundation/C2GridWalker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
struct Cell
{
    float x, y;
};

// Collects the cells after the start cell, since the first call already steps. The limit is tested
// before stepping, so a walker that never ends stops the loop and is not moved once more.
std::vector<Cell> Walk(C2GridWalker& walker, size_t limit = 100)
{
    std::vector<Cell> cells;
    Cell c;
    while (cells.size() < limit && walker.StepAndGetCellPosition(&c.x, &c.y))
        cells.push_back(c);
    return cells;
}
} // namespace

TEST(C2GridWalker, WalksAlongXWithMinorSteps)
{
    const D3DXVECTOR2 start(0.2f, 0.1f), end(3.2f, 1.1f), origin(0, 0);
    C2GridWalker walker(&start, &end, 1, 1, &origin);
    Cell first;
    walker.GetCellPosition(&first.x, &first.y);
    EXPECT_EQ(first.x, 0.0f);
    // The line climbs 1/3 in y for each x. Taken back from x = 0.2 to the cell at x = 0, y is 0.1
    // - 0.2 / 3 = 0.0333.
    EXPECT_NEAR(first.y, 0.0333333f, 1e-5f);

    // From x = 1 to x = 2 the walk takes two steps: x moves first with y held at 0.3667, then y
    // catches up to 0.7. The other moves change x and y in one step.
    const Cell expected[] = {{1, 0.3666667f}, {2, 0.3666667f}, {2, 0.7f}, {3, 1.0333333f}};
    const std::vector<Cell> cells = Walk(walker);
    ASSERT_EQ(cells.size(), std::size(expected));
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ(cells[i].x, expected[i].x) << i;
        EXPECT_NEAR(cells[i].y, expected[i].y, 1e-5f) << i;
    }
    // Finished: stays on the end cell.
    Cell after;
    EXPECT_FALSE(walker.StepAndGetCellPosition(&after.x, &after.y));
    EXPECT_EQ(after.x, 3.0f);
}

TEST(C2GridWalker, WalksAlongNegativeYInWorldUnits)
{
    // Halves round upward on both sides of zero: 0.5 starts in cell 1 and -2.5 ends in cell -2,
    // which makes three steps. Rounding away from zero would end in -3.
    const D3DXVECTOR2 start(0.5f, 0.5f), end(0.5f, -2.5f), origin(0, 0);
    C2GridWalker walker(&start, &end, 1, 1, &origin);
    float x, y;
    walker.GetCellPosition(&x, &y);
    EXPECT_EQ(y, 1.0f);
    const std::vector<Cell> cells = Walk(walker);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].y, 0.0f);
    EXPECT_EQ(cells[1].y, -1.0f);
    EXPECT_EQ(cells[2].y, -2.0f);

    // World positions use the cell size and the origin.
    const D3DXVECTOR2 wStart(12, 25), wEnd(12, 65), wOrigin(10, 20);
    C2GridWalker scaled(&wStart, &wEnd, 4, 10, &wOrigin);
    ASSERT_TRUE(scaled.StepAndGetPosition(&x, &y));
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 40.0f);
}

TEST(C2GridWalker, DegenerateInputEndsAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        D3DXVECTOR2 start, end;
        float cellSize;
    };
    const Case cases[] = {
        {"start equals end", {2.3f, 4.6f}, {2.3f, 4.6f}, 1},
        {"NaN start", {nan, 1}, {5, 5}, 1},
        {"NaN end", {1, 1}, {5, nan}, 1},
        {"infinite end", {1, 1}, {inf, 5}, 1},
        {"zero cell size", {1, 1}, {5, 5}, 0},
    };
    const D3DXVECTOR2 origin(0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C2GridWalker walker(&c.start, &c.end, c.cellSize, c.cellSize, &origin);
        EXPECT_FALSE(walker.Step());
        // Asked twice, because a finished walker must stay finished.
        EXPECT_FALSE(walker.Step());
    }

    // With no direction to go by, x is the axis that gets rounded: 2.3 becomes 2, while y keeps
    // 4.6.
    const D3DXVECTOR2 same(2.3f, 4.6f);
    C2GridWalker walker(&same, &same, 1, 1, &origin);
    float x, y;
    walker.GetCellPosition(&x, &y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_NEAR(y, 4.6f, 1e-6f);
}

TEST(C2GridWalker, HugeCoordinatesStayInRange)
{
    const D3DXVECTOR2 start(-1e30f, 0), end(1e30f, 1), origin(0, 0);
    C2GridWalker walker(&start, &end, 1, 1, &origin);
    float x, y;
    walker.GetCellPosition(&x, &y);
    // The start is clamped to the lowest int32, -2^31, which a float holds exactly.
    EXPECT_EQ(x, static_cast<float>(INT32_MIN));
    EXPECT_TRUE(std::isfinite(y));
    // The whole line spans about four billion cells, so only its first part is walked.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(walker.StepAndGetCellPosition(&x, &y));
    EXPECT_TRUE(std::isfinite(y));

    // Walking toward the low limit also ends there without overflow.
    const D3DXVECTOR2 near(-2147483000.0f, 0), beyond(-1e20f, 0);
    C2GridWalker down(&near, &beyond, 1, 1, &origin);
    size_t steps = Walk(down, 100000).size();
    EXPECT_LT(steps, 100000u);
    down.GetCellPosition(&x, &y);
    EXPECT_EQ(x, static_cast<float>(INT32_MIN));
}
