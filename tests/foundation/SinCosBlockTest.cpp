#include "foundation/SinCosBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// How far a float result lies from the double value, in units of the float's last place there.
double UlpsOff(float result, double exact)
{
    const float nearest = static_cast<float>(exact);
    const double ulp = std::fabs(static_cast<double>(std::nextafter(nearest, 2.0f)) - nearest);
    return std::fabs(static_cast<double>(result) - exact) / std::max(ulp, 1e-45);
}

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

// Within two units of the float's last place of the double sine and cosine of the float angle, across the
// quadrant edges, signs and the range the wave clock reaches; beyond the exact range the 2 pi reduction in double
// still holds it.
TEST(SinCosBlock, AgreesWithTheDoubleSineAndCosineToTwoUnitsOfTheLastPlace)
{
    const float angles[] = {0.0f,        -0.0f,       1e-30f,      0.5f,       0.78539819f, 0.7853981f, -0.7853982f,
                            1.5707964f,  -1.5707964f, 2.3561945f,  3.1415927f, -3.1415927f, 4.712389f,  6.2831855f,
                            1.0f,        -1.0f,       100.0f,      -1234.5f,   31415.926f,  123456.7f,  -987654.3f,
                            1.4999999e6f, 1.5e6f,     -1.500001e6f, 1.6e6f,    3.3e7f,      -9.9e8f};
    std::vector<float> sines(std::size(angles)), cosines(std::size(angles));
    SinCosBlock(angles, sines.data(), cosines.data(), std::size(angles));
    for (size_t i = 0; i < std::size(angles); ++i)
    {
        const double x = angles[i];
        // Above the exact range the reduction by the double 2 pi is off by about 4e-17 of the angle.
        const double slack = std::fabs(x) > 1.5e6 ? std::fabs(x) * 4e-17 : 0.0;
        EXPECT_LE(std::fabs(sines[i] - std::sin(x)), slack + 1.2e-7)
            << x;
        EXPECT_LE(std::fabs(cosines[i] - std::cos(x)), slack + 1.2e-7)
            << x;
        if (std::fabs(x) <= 1.5e6)
        {
            EXPECT_LE(UlpsOff(sines[i], std::sin(x)), 2.0) << x;
            EXPECT_LE(UlpsOff(cosines[i], std::cos(x)), 2.0) << x;
        }
    }
    EXPECT_EQ(BitsOf(sines[0]), 0u); // sin 0 is +0 and cos 0 exactly 1
    EXPECT_EQ(cosines[0], 1.0f);
}

TEST(SinCosBlock, ManyAnglesStayWithinTwoUnitsOfTheLastPlace)
{
    // A fixed walk over the exact range (a linear congruential step, so the run is the same each time).
    std::vector<float> angles(20000);
    uint32_t state = 1;
    for (float& angle : angles)
    {
        state = state * 1664525u + 1013904223u;
        const double unit = static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
        angle = static_cast<float>(unit * unit * unit * 1.5e6);
    }
    std::vector<float> sines(angles.size()), cosines(angles.size());
    SinCosBlock(angles.data(), sines.data(), cosines.data(), angles.size());
    double worst = 0.0;
    for (size_t i = 0; i < angles.size(); ++i)
    {
        worst = std::max(worst, UlpsOff(sines[i], std::sin(static_cast<double>(angles[i]))));
        worst = std::max(worst, UlpsOff(cosines[i], std::cos(static_cast<double>(angles[i]))));
    }
    EXPECT_LE(worst, 2.0);
}

// An angle's result does not depend on the block's length or on where in it the angle stands (lanes and tail
// run the same operations), and the sines may overwrite the angles.
TEST(SinCosBlock, AResultIsTheSameAtEveryPlaceOfABlock)
{
    const float angle = 2.0943952f;
    float alone = 0.0f, aloneCos = 0.0f;
    SinCosBlock(&angle, &alone, &aloneCos, 1);
    for (size_t length = 1; length <= 9; ++length)
        for (size_t at = 0; at < length; ++at)
        {
            std::vector<float> angles(length, 0.25f);
            angles[at] = angle;
            std::vector<float> cosines(length);
            SinCosBlock(angles.data(), angles.data(), cosines.data(), length);
            EXPECT_EQ(BitsOf(angles[at]), BitsOf(alone)) << length << " " << at;
            EXPECT_EQ(BitsOf(cosines[at]), BitsOf(aloneCos)) << length << " " << at;
        }
}

// A long block (eight lanes at a time where the machine has them) gives the same bits as each angle alone (the
// four-lane form), including blocks that mix angles beyond the exact range or not finite with ordinary ones.
TEST(SinCosBlock, ALongBlockGivesTheBitsOfEachAngleAlone)
{
    std::vector<float> angles(4099);
    uint32_t state = 7;
    for (float& angle : angles)
    {
        state = state * 1664525u + 1013904223u;
        const double unit = static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
        angle = static_cast<float>(unit * unit * unit * 3e6);
    }
    angles[9] = std::numeric_limits<float>::quiet_NaN();
    angles[20] = -std::numeric_limits<float>::infinity();
    angles[33] = 3.4e38f;
    std::vector<float> sines(angles.size()), cosines(angles.size());
    SinCosBlock(angles.data(), sines.data(), cosines.data(), angles.size());
    for (size_t i = 0; i < angles.size(); ++i)
    {
        float sine = 0.0f, cosine = 0.0f;
        SinCosBlock(&angles[i], &sine, &cosine, 1);
        ASSERT_EQ(BitsOf(sines[i]), BitsOf(sine)) << i << " " << angles[i];
        ASSERT_EQ(BitsOf(cosines[i]), BitsOf(cosine)) << i << " " << angles[i];
    }
}

TEST(SinCosBlock, AnAngleThatIsNotFiniteGivesNaNAndLeavesTheOthers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.5f, 3.4e38f};
    float sines[5], cosines[5];
    SinCosBlock(angles, sines, cosines, 5);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isnan(sines[i])) << i;
        EXPECT_TRUE(std::isnan(cosines[i])) << i;
    }
    EXPECT_FLOAT_EQ(sines[3], std::sin(0.5f));
    // The largest floats still give a point of the unit circle.
    EXPECT_NEAR(static_cast<double>(sines[4]) * sines[4] + static_cast<double>(cosines[4]) * cosines[4], 1.0, 1e-6);
}
