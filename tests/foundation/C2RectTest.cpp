/*
 * Checks the integer arithmetic of rectangles, points and sizes against results worked out by
 * hand. Tables pair an input or a finished result with the expected value and one loop compares
 * them, so a new case is one more row. Calls that change their object run on temporaries or local
 * copies, which keeps the shared inputs intact from row to row. Fractions are expected to be cut
 * toward zero.
 */
#include "foundation/C2Rect.h"
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// Found by argument lookup, so failures print the edges.
static std::ostream& operator<<(std::ostream& os, const C2Rect& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(C2Rect, AlignTo)
{
    struct Case
    {
        C2Rect rect;
        int32_t x, y;
        uint32_t flags;
        C2Rect expected;
    };
    const C2Rect r(0, 0, 100, 50);
    // Bits 0x01, 0x04 and 0x02 put the left edge, the centre or the right edge on x; 0x10, 0x08
    // and 0x20 do the same for top, centre and bottom on y. An axis without a bit stays put. Flags
    // 12 centre both: 960 - 100 / 2 = 910 and 540 - 50 / 2 = 515. In the last row -5 / 2 is cut to
    // -2, so the left edge lands on 0 + 2.
    const Case cases[] = {
        {r, 960, 540, 12, {910, 515, 1010, 565}},
        {r, 960, 0, 20, {910, 0, 1010, 50}},
        {r, 5, 6, 17, {5, 6, 105, 56}},
        {r, 5, 6, 0, r},
        {r, 5, 6, 0x03, {5, 0, 105, 50}},  // left wins over right
        {r, 5, 6, 0x30, {0, 6, 100, 56}},  // top wins over bottom
        {r, 5, 6, 0x22, {-95, -44, 5, 6}}, // right and bottom
        {r, 5, 6, 0x111, {5, 6, 105, 56}}, // only the low byte counts
        {{0, 0, -5, -5}, 0, 0, 12, {2, 2, -3, -3}},
    };
    for (const Case& c : cases)
    {
        C2Rect moved = c.rect;
        EXPECT_EQ(moved.AlignTo(c.x, c.y, c.flags), c.expected) << "flags " << c.flags;
        EXPECT_EQ(C2Rect(c.rect).AlignTo(C2Point(c.x, c.y), c.flags), c.expected);
    }
}

TEST(C2Rect, Arithmetic)
{
    struct Case
    {
        C2Rect actual;
        C2Rect expected;
    };
    const C2Rect a(10, 10, 20, 20);
    const C2Rect q(1, 2, 3, 4);
    // Adding a rectangle pushes each edge outward by its own amount, 10 - 1 = 9 on the left and 20
    // + 3 = 23 on the right, while adding a point shifts the whole. SetSize keeps the top left
    // corner and accepts negative extents.
    const Case cases[] = {
        {C2Rect(a) += q, {9, 8, 23, 24}},
        {C2Rect(a) -= q, {11, 12, 17, 16}},
        {a + q, {9, 8, 23, 24}},
        {a - q, {11, 12, 17, 16}},
        {C2Rect(a) += C2Point(5, -5), {15, 5, 25, 15}},
        {C2Rect(a) -= C2Point(5, -5), {5, 15, 15, 25}},
        {a - C2Point(1, 1), {9, 9, 19, 19}},
        {C2Rect(a).Offset(-1, 2), {9, 12, 19, 22}},
        {C2Rect(7, -7, 9, -9) /= 2, {3, -3, 4, -4}},
        {C2Rect(7, -7, 9, -9) *= 0.5f, {3, -3, 4, -4}},
        {C2Rect(7, -7, 9, -9) *= 3, {21, -21, 27, -27}},
        {C2Rect(7, -7, 9, -9) /= 2.0f, {3, -3, 4, -4}},
        {C2Rect(a).SetSize(5, 6), {10, 10, 15, 16}},
        {C2Rect(a).SetSize(C2Size(-5, 0)), {10, 10, 5, 10}},
        {C2Rect(C2Point(1, 2), C2Point(3, 4)), {1, 2, 3, 4}},
        {C2Rect(C2Point(1, 2), C2Size(3, 4)), {1, 2, 4, 6}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;

    EXPECT_EQ(a.Size(), C2Size(10, 10));
    EXPECT_EQ(a.TopLeft(), C2Point(10, 10));
    EXPECT_EQ(a.BottomRight(), C2Point(20, 20));
    EXPECT_EQ(C2Rect(0, 0, 5, 5).Center(), C2Point(2, 2));
    EXPECT_EQ(C2Rect(0, 0, -5, -5).Center(), C2Point(-2, -2));
    EXPECT_NE(a, q);

    C2Rect r(1, 2, 3, 4);
    // The result is a view of the same storage, so a write through it must show in r.
    platform::Rect& win = r.AsRECT();
    win.right = 30;
    EXPECT_EQ(r, C2Rect(1, 2, 30, 4));
    EXPECT_EQ(static_cast<void*>(&win), static_cast<void*>(&r));
    C2Point p(5, 6);
    p.AsPOINT().y = -6;
    EXPECT_EQ(p, C2Point(5, -6));
}

TEST(C2Point, ArithmeticTruncatesTowardZero)
{
    EXPECT_EQ(C2Point(7, -7) /= 2, C2Point(3, -3));
    EXPECT_EQ(C2Point(7, -7) *= 0.5f, C2Point(3, -3));
    EXPECT_EQ(C2Point(7, -7) /= 2.0f, C2Point(3, -3));
    EXPECT_EQ(C2Point(1, 2) + C2Point(3, 4), C2Point(4, 6));
    EXPECT_EQ(C2Point(1, 2) - C2Point(3, 4), C2Point(-2, -2));
    EXPECT_EQ(-C2Point(1, -2), C2Point(-1, 2));
    EXPECT_EQ(C2Point(1, -2) * 3, C2Point(3, -6));
    EXPECT_EQ(3 * C2Point(1, -2), C2Point(3, -6));
    EXPECT_EQ(C2Point(), C2Point(0, 0));
    EXPECT_EQ(C2Point(D3DXVECTOR2(1.9f, -1.9f)), C2Point(1, -1));
    EXPECT_EQ(C2Point(3, -4).ToVector2(), D3DXVECTOR2(3.0f, -4.0f));
    EXPECT_EQ(C2Size(9, -9) /= 4, C2Size(2, -2));
    // 13.5 is cut to 13 and -13.5 to -13, where rounding down would give -14.
    EXPECT_EQ(C2Size(9, -9) *= 1.5f, C2Size(13, -13));
    // Conversions the x86 truncation gives INT32_MIN for, without undefined behaviour here.
    EXPECT_EQ(C2Point(1, -1) /= 0.0f, C2Point(INT32_MIN, INT32_MIN));
    EXPECT_EQ(C2Point(1, 0) *= std::numeric_limits<float>::quiet_NaN(), C2Point(INT32_MIN, INT32_MIN));
}
