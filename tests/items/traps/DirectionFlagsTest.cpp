// Facings as one-bit flags: exact comparisons with 0 and the four turnings.
#include "items/DirectionFlags.h"

#include <gtest/gtest.h>

TEST(DirectionFlags, VectorsGiveTheirFlagWithExactComparisons)
{
    struct Case
    {
        D3DXVECTOR2 vector;
        int32_t flag;
    };
    // A facing needs one part to equal 0 and the other not, whatever the length: (3, 0) gives 2.
    // Both zero or both set give 9, and 1e-30 counts as set. Negative zero equals zero, so (-0,
    // -1) still gives 1.
    const Case cases[] = {
        {{0.0f, -0.5f}, 1}, {{0.0f, 0.0f}, 9},   {{1.0f, 1.0f}, 9},  {{3.0f, 0.0f}, 2},
        {{0.0f, 2.0f}, 4},  {{-0.1f, 0.0f}, 8}, {{1e-30f, -1.0f}, 9}, {{-0.0f, -1.0f}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionToFlag(c.vector), c.flag) << c.vector.x << "," << c.vector.y;
}

TEST(DirectionFlags, FlagsGiveUnitVectorsAndOtherValuesLeaveTheOutput)
{
    struct Case
    {
        int32_t flag;
        D3DXVECTOR2 expected;
    };
    const Case cases[] = {{1, {0, -1}}, {2, {1, 0}}, {4, {0, 1}}, {8, {-1, 0}}, {9, {7, 7}}, {3, {7, 7}}, {0, {7, 7}}};
    for (const Case& c : cases)
    {
        // 7, 7 is no unit vector, so it shows an output left alone for 9, 3 and 0.
        D3DXVECTOR2 out(7.0f, 7.0f);
        FlagToDirection(c.flag, out);
        EXPECT_EQ(out, c.expected) << c.flag;
    }
}

TEST(DirectionFlags, RotateTurnsAFacingOneVectorIntoTheFlagsFacing)
{
    struct Case
    {
        int32_t flag;
        D3DXVECTOR2 in;
        D3DXVECTOR2 expected;
    };
    // Flag 2 maps (x, y) to (-y, x), so (2, 3) becomes (-3, 2); 8 gives (y, -x), 4 negates both,
    // and 1 and 9 change nothing.
    const Case cases[] = {
        {2, {0, -1}, {1, 0}}, {4, {0, -1}, {0, 1}}, {8, {0, -1}, {-1, 0}}, {1, {0, -1}, {0, -1}},
        {9, {2, 3}, {2, 3}},  {2, {2, 3}, {-3, 2}}, {8, {2, 3}, {3, -2}},  {4, {2, 3}, {-2, -3}},
    };
    for (const Case& c : cases)
    {
        D3DXVECTOR2 v = c.in;
        RotateByFlag(c.flag, v);
        EXPECT_EQ(v, c.expected) << c.flag << " " << c.in.x << "," << c.in.y;
        // Turning a flag's own vector agrees with the flag table.
        if (c.in == D3DXVECTOR2(0, -1))
        {
            EXPECT_EQ(DirectionToFlag(v), c.flag);
        }
    }
}
