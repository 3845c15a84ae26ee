/*
 * Checks how 27 spherical harmonics coefficients, nine per colour channel, are packed into the 28
 * floats of a shader constant block, and how blocks are added and scaled. Setting one coefficient
 * at a time shows its slot, sign and factor.
 */
#include "foundation/S2SHCoefficients.h"

#include <gtest/gtest.h>

TEST(S2SHCoefficients, AConstantProjectionFillsOnlyTheConstantTerms)
{
    float sh[27] = {};
    sh[0] = sh[9] = sh[18] = 1.0f;
    S2SHCoefficients block;
    for (float& value : block.m_aValues)
        value = 5.0f; // all overwritten
    block.SetFromSH(sh);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
    {
        // The constant terms land in the fourth float of the first three registers, one per
        // channel, scaled by 1 / (2 * sqrt(pi)). Float 27 is 1 whatever the input.
        const float expected = (i == 3 || i == 7 || i == 11) ? 0.2820948f : (i == 27 ? 1.0f : 0.0f);
        EXPECT_NEAR(block.m_aValues[i], expected, 1e-7f) << i;
    }
}

TEST(S2SHCoefficients, PackingPlacesEachTermInItsRegister)
{
    // Green only, one coefficient at a time: where it lands and with which factor.
    struct Case
    {
        int coefficient;
        int index; // into the 28 floats
        float factor;
    };
    const float c1 = 0.3257350f, c2 = 0.2731371f, c3 = 0.0788479f;
    const Case cases[] = {{1, 5, -c1}, {2, 6, c1},         {3, 4, -c1}, {4, 16, c2},
                          {5, 17, -c2}, {6, 18, 3.0f * c3}, {7, 19, -c2}, {8, 25, c2 / 2.0f}};
    for (const Case& c : cases)
    {
        float sh[27] = {};
        sh[9 + c.coefficient] = 2.0f;
        S2SHCoefficients block;
        block.SetFromSH(sh);
        EXPECT_NEAR(block.m_aValues[c.index], 2.0f * c.factor, 1e-6f) << c.coefficient;
        // Coefficient 6 belongs to 3z^2 - 1, so it lands twice: 3 * c3 on the z^2 term and -c3 on
        // the constant term.
        if (c.coefficient == 6)
        {
            EXPECT_NEAR(block.m_aValues[7], -2.0f * c3, 1e-6f);
        }
    }
}

TEST(S2SHCoefficients, AddSumsEveryFloatIncludingTheLastOne)
{
    S2SHCoefficients a{}, b{};
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
    {
        // Different values per slot expose a skipped or misplaced float; the last one must reach 2
        // * (27 + 0.5) = 55.
        a.m_aValues[i] = static_cast<float>(i);
        b.m_aValues[i] = 0.5f;
    }
    a.Add(b);
    a.Scale(2.0f);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
        EXPECT_EQ(a.m_aValues[i], 2.0f * (static_cast<float>(i) + 0.5f));
}
