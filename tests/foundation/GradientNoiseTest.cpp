/*
 * Checks the gradient noise against its random tables, against formulas written out with the
 * library cosine, and for its period, octave sums and tileable blends, then checks the number
 * helpers of MathUtilities. Each noise test builds its own object from a fixed seed, so its tables
 * are the same on every run and no test depends on another. The seed sets the thread's random
 * sequence, so the order of seeding, building and drawing decides the values. Exact comparisons
 * are kept for paths that do the same float arithmetic on both sides.
 */
#include "foundation/GradientNoise.h"
#include "foundation/MathUtilities.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The tables come from the thread's rand() sequence: a fixed seed fixes them.
std::unique_ptr<CGradientNoise> SeededNoise(uint32_t seed)
{
    // Must come before the construction, because the constructor already draws the tables.
    platform::SeedRandom(seed);
    return std::make_unique<CGradientNoise>();
}
} // namespace

TEST(GradientNoise, InitDrawsSixValuesPerEntryThenShufflesOverTheWholeTable)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(7);
    // Replaying the seed yields the same raw draws again, so the four calls below must stay in
    // this order: one value for the 1D gradient, two for the 2D one, then the first of the 3D one.
    platform::SeedRandom(7);
    // Maps a draw of 0 to 32767 onto -1 to 1.
    auto uniform = [] { return static_cast<float>(platform::NextRandom()) / 32767.0f * 2.0f - 1.0f; };
    const float g1 = uniform();
    const float g2x = uniform();
    const float g2y = uniform();
    const float g3x = uniform();
    EXPECT_EQ(noise->GetGradient1()[0], g1);
    const float len2 = std::sqrt(g2x * g2x + g2y * g2y);
    EXPECT_NEAR(noise->GetGradient2()[0][0], g2x / len2, 1e-6f);
    EXPECT_NEAR(noise->GetGradient2()[0][1], g2y / len2, 1e-6f);
    EXPECT_NE(noise->GetGradient3()[0][0], g3x); // normalised with y and z
    // The shuffle leaves a permutation of 0 .. 4095, and the copies repeat its first 4098 entries.
    std::vector<int32_t> seen(CGradientNoise::kTableSize, 0);
    const int32_t* perm = noise->GetPermutation();
    // Counting how often each value occurs proves the permutation: a value that occurs twice would
    // leave another with a count of 0.
    for (int32_t i = 0; i < CGradientNoise::kTableSize; ++i)
        ++seen[static_cast<size_t>(perm[i])];
    for (int32_t count : seen)
        ASSERT_EQ(count, 1);
    // The copies let a table value plus a lattice index be used without wrapping: the sum can
    // reach 4095 + 255 = 4350, past the last original entry at 4095.
    for (int32_t k = 0; k < CGradientNoise::kCopiedEntries; ++k)
    {
        ASSERT_EQ(perm[CGradientNoise::kTableSize + k], perm[k]);
        ASSERT_EQ(noise->GetGradient3()[CGradientNoise::kTableSize + k][2], noise->GetGradient3()[k][2]);
    }
    // A second Init goes on from the sequence: new tables.
    const float before = noise->GetGradient1()[0];
    noise->Init();
    EXPECT_NE(noise->GetGradient1()[0], before);
}

TEST(GradientNoise, ZeroAtEveryIntegerLatticePoint)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(1);
    for (int32_t x = -3; x <= 3; ++x)
    {
        // At a whole number the offset to the lower lattice point is 0 and so is the weight of the
        // upper one, so the result is 0 whatever the gradients are. This is why exact zeros can be
        // asked for.
        EXPECT_EQ(noise->Noise1(static_cast<float>(x)), 0.0f) << x;
        for (int32_t y = -3; y <= 3; ++y)
        {
            EXPECT_EQ(noise->Noise2(static_cast<float>(x), static_cast<float>(y)), 0.0f) << x << "," << y;
            for (int32_t z = -3; z <= 3; ++z)
                EXPECT_EQ(noise->Noise3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), 0.0f)
                    << x << "," << y << "," << z;
        }
    }
}

TEST(GradientNoise, RepeatsEvery256UnitsAlongEachAxis)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(3);
    // The second seed fixes the sample points only; the tables were drawn before it.
    platform::SeedRandom(11);
    // Points on a 1/256 grid within +-64: x, x + 256 and both plus 4096 are
    // exact floats, so the fractions agree bit for bit.
    auto coordinate = [] { return static_cast<float>(platform::NextRandom() - 16384) / 256.0f; };
    // Counts the results that are not 0, since noise that is 0 everywhere would pass all the
    // equalities below.
    int32_t nonZero = 0;
    for (int32_t i = 0; i < 100; ++i)
    {
        const float x = coordinate();
        const float y = coordinate();
        const float z = coordinate();
        const float n = noise->Noise3(x, y, z);
        EXPECT_EQ(noise->Noise3(x + 256.0f, y, z), n) << x << "," << y << "," << z;
        EXPECT_EQ(noise->Noise3(x, y - 256.0f, z), n);
        EXPECT_EQ(noise->Noise3(x, y, z + 512.0f), n);
        EXPECT_EQ(noise->Noise2(x + 256.0f, y), noise->Noise2(x, y));
        EXPECT_EQ(noise->Noise1(x - 256.0f), noise->Noise1(x));
        nonZero += n != 0.0f ? 1 : 0;
        EXPECT_LE(std::fabs(n), 1.0f);
    }
    EXPECT_GT(nonZero, 90);
}

TEST(GradientNoise, WeightsFollowTheCosineOfTheSCurve)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(13);
    const int32_t* perm = noise->GetPermutation();
    const float* g1 = noise->GetGradient1();
    // 1D noise written out with the library cosine, over points on both sides of the lattice offset.
    for (int32_t k = 0; k <= 4000; ++k)
    {
        const float x = -4200.0f + static_cast<float>(k) * 2.1f + 0.013f;
        int32_t b0 = 0, b1 = 0;
        float r0 = 0.0f, r1 = 0.0f;
        CGradientNoise::Setup(x, b0, b1, r0, r1);
        // The weight of the upper lattice point: for r0 = 0.5 the curve gives 0.5, the cosine of
        // pi / 2 is 0, and the weight is 0.5.
        const float w = (1.0f - std::cos(3.14159265f * CGradientNoise::SCurve(r0))) / 2.0f;
        // Each gradient is multiplied by the distance from its own lattice point; r1 is r0 - 1 and
        // so negative between the two points.
        const float expected = (1.0f - w) * (r0 * g1[perm[b0]]) + w * (r1 * g1[perm[b1]]);
        ASSERT_NEAR(noise->Noise1(x), expected, 2e-7f) << x;
    }
}

// The 3D noise written out with the library cosine on each axis, over points
// on both sides of the lattice offset and far beyond the 32-bit range.
TEST(GradientNoise, Noise3WeightsEachAxisByTheCosineOfItsSCurve)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(29);
    const int32_t* perm = noise->GetPermutation();
    const float(*g3)[3] = noise->GetGradient3();
    auto weight = [](float r0) { return (1.0f - std::cos(3.14159265f * CGradientNoise::SCurve(r0))) / 2.0f; };
    auto lerp = [](float w, float p, float q) { return (1.0f - w) * p + w * q; };
    for (int32_t k = 0; k <= 3000; ++k)
    {
        const float x = -4200.0f + static_cast<float>(k) * 2.1f + 0.013f;
        const float y = 37.0f - static_cast<float>(k) * 1.37f;
        // Every hundredth point takes a z past the 32-bit range, where a float is whole and rz0 is
        // 0, together with ordinary x and y.
        const float z = k % 100 == 0 ? 5.0e9f : static_cast<float>(k) * 0.29f - 400.0f;
        int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0, bz0 = 0, bz1 = 0;
        float rx0 = 0, rx1 = 0, ry0 = 0, ry1 = 0, rz0 = 0, rz1 = 0;
        CGradientNoise::Setup(x, bx0, bx1, rx0, rx1);
        CGradientNoise::Setup(y, by0, by1, ry0, ry1);
        CGradientNoise::Setup(z, bz0, bz1, rz0, rz1);
        const int32_t i = perm[bx0], j = perm[bx1];
        // The corner is looked up in two steps: the permuted x index plus y is permuted again, and
        // z is then added directly to the gradient index without a third lookup. Changing this
        // order picks other gradients.
        const int32_t b00 = perm[i + by0], b10 = perm[j + by0], b01 = perm[i + by1], b11 = perm[j + by1];
        const float wx = weight(rx0), wy = weight(ry0), wz = weight(rz0);
        using G = CGradientNoise;
        // Blends the four corners at the lower z along x, then along y; the next statement does
        // the same at the upper z, and wz blends the two.
        const float lower = lerp(wy, lerp(wx, G::Dot3(rx0, ry0, rz0, g3[b00 + bz0]), G::Dot3(rx1, ry0, rz0, g3[b10 + bz0])),
                                 lerp(wx, G::Dot3(rx0, ry1, rz0, g3[b01 + bz0]), G::Dot3(rx1, ry1, rz0, g3[b11 + bz0])));
        const float upper = lerp(wy, lerp(wx, G::Dot3(rx0, ry0, rz1, g3[b00 + bz1]), G::Dot3(rx1, ry0, rz1, g3[b10 + bz1])),
                                 lerp(wx, G::Dot3(rx0, ry1, rz1, g3[b01 + bz1]), G::Dot3(rx1, ry1, rz1, g3[b11 + bz1])));
        ASSERT_NEAR(noise->Noise3(x, y, z), lerp(wz, lower, upper), 1e-6f) << x << ", " << y << ", " << z;
    }
}

TEST(GradientNoise, FractalSumsTheOctavesDownToOne)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(5);
    const float x = 1.3f;
    const float y = -2.7f;
    float expected = 0.0f;
    // Each octave halves the frequency and doubles the amplitude. The sum runs from the highest
    // frequency down because float addition depends on the order and the comparison is exact.
    for (float f : {8.0f, 4.0f, 2.0f, 1.0f})
        expected += noise->Noise2(x * f, y * f) / f;
    EXPECT_EQ(noise->FractalNoise2(x, y, 8.0f), expected);
    // A start below 1 gives exactly one octave.
    EXPECT_EQ(noise->FractalNoise2(x, y, 0.5f), noise->Noise2(x * 0.5f, y * 0.5f) / 0.5f);
    EXPECT_EQ(noise->FractalNoise3(x, y, 0.25f, 2.0f),
              noise->Noise3(2.0f * x, 2.0f * y, 0.5f) / 2.0f + noise->Noise3(x, y, 0.25f));
}

TEST(GradientNoise, TileableBlendsMeetAtOppositeEdges)
{
    const std::unique_ptr<CGradientNoise> noise = SeededNoise(9);
    // At x = 0 the blend is the plain noise; at x = W it is the noise at 0 again (seamless).
    const float w = 8.5f;
    // None of the periods is a whole number, so the edges meet through the blending and not
    // through the repeat of the lattice every 256 units.
    const float h = 6.25f;
    const float d = 3.75f;
    EXPECT_FLOAT_EQ(noise->TileableNoise1(0.0f, w), noise->Noise1(0.0f));
    EXPECT_FLOAT_EQ(noise->TileableNoise1(w, w), noise->Noise1(0.0f));
    // Opposite edges of the tile meet: the blend at x = 0 equals the blend at x = W, and so on per axis.
    EXPECT_NEAR(noise->TileableNoise2(0.0f, 1.1f, w, h), noise->TileableNoise2(w, 1.1f, w, h), 1e-6f);
    EXPECT_NEAR(noise->TileableNoise2(0.3f, 0.0f, w, h), noise->TileableNoise2(0.3f, h, w, h), 1e-6f);
    EXPECT_NEAR(noise->TileableNoise3(0.0f, 1.1f, 0.7f, w, h, d), noise->TileableNoise3(w, 1.1f, 0.7f, w, h, d), 1e-6f);
    EXPECT_NEAR(noise->TileableNoise3(0.3f, 1.1f, 0.0f, w, h, d), noise->TileableNoise3(0.3f, 1.1f, d, w, h, d), 1e-6f);
    // Guards against a blend that is 0 everywhere, which would also meet at the edges.
    EXPECT_NE(noise->TileableNoise2(0.3f, 1.1f, w, h), 0.0f);
    // The fractal form is the sum of the blends at the scaled point and periods, each divided by f.
    EXPECT_EQ(noise->TileableFractalNoise2(0.3f, 1.1f, w, h, 2.0f),
              noise->TileableNoise2(0.6f, 2.2f, 2.0f * w, 2.0f * h) / 2.0f + noise->TileableNoise2(0.3f, 1.1f, w, h));
    EXPECT_EQ(noise->TileableFractalNoise3(0.3f, 1.1f, 0.7f, w, h, d, 1.0f),
              noise->TileableNoise3(0.3f, 1.1f, 0.7f, w, h, d));
}

TEST(GradientNoise, SetupAndBlendsOfOneCoordinate)
{
    struct Case
    {
        float x;
        int32_t b0;
        int32_t b1;
        float r0;
    };
    // Setup adds 4096 before it cuts to an integer, which rounds down as long as the sum is not
    // negative: -0.75 becomes 4095.25, cell 4095 modulo 256 = 255, offset 0.25. -4097.5 becomes
    // -1.5, is cut to -1, again cell 255, and the offset is -0.5. 3.0e9 is a multiple of 256,
    // hence cell 0.
    const Case cases[] = {
        {0.25f, 0, 1, 0.25f},       {255.5f, 255, 0, 0.5f},  {-0.75f, 255, 0, 0.25f},
        {-4097.5f, 255, 0, -0.5f},  // below the offset the integer part truncates toward zero
        {3.0e9f, 0, 1, 0.0f},       // past the 32-bit range: whole, cell modulo 256
    };
    for (const Case& c : cases)
    {
        int32_t b0 = -1;
        int32_t b1 = -1;
        float r0 = 0.0f;
        float r1 = 0.0f;
        CGradientNoise::Setup(c.x, b0, b1, r0, r1);
        EXPECT_EQ(b0, c.b0) << c.x;
        EXPECT_EQ(b1, c.b1) << c.x;
        EXPECT_EQ(r0, c.r0) << c.x;
        // The second offset is always the first minus 1, also where the first is negative.
        EXPECT_EQ(r1, c.r0 - 1.0f) << c.x;
    }
    int32_t b0 = -1, b1 = -1;
    float r0 = 0.0f, r1 = 0.0f;
    CGradientNoise::Setup(std::nanf(""), b0, b1, r0, r1);
    // For a NaN only the indices are checked: they must stay within 0 to 255, since they go on to
    // index the tables.
    EXPECT_TRUE(b0 >= 0 && b0 <= 255 && b1 >= 0 && b1 <= 255);
    EXPECT_EQ(CGradientNoise::SCurve(0.5f), 0.5f);
    EXPECT_EQ(CGradientNoise::SCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CGradientNoise::CosineInterpolate(0.5f, 2.0f, 4.0f), 3.0f);
    EXPECT_EQ(CGradientNoise::CosineInterpolate(0.0f, 2.0f, 4.0f), 2.0f);
}

TEST(MathUtilities, PowersOfTwo)
{
    struct Case
    {
        uint32_t n;
        uint32_t next;
        uint32_t previous;
        uint32_t nearest;
    };
    // A number halfway between two powers goes up: 3 gives 4 and 6 gives 8, while 5 is closer to
    // 4. 0xC0000000 is halfway between 2^31 and 2^32, so it goes up to 2^32, which wraps to 0 in
    // 32 bits. For 0 the next power is 1, but the previous and the nearest are 0.
    const Case cases[] = {
        {0, 1, 0, 0},
        {1, 1, 1, 1},
        {3, 4, 2, 4},
        {5, 8, 4, 4},
        {6, 8, 4, 8},
        {1024, 1024, 1024, 1024},
        {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u},
        // Past 2^31 the search used to run for ever; a result of 2^32 is 0.
        {0x80000001u, 0, 0x80000000u, 0x80000000u},
        {0xC0000000u, 0, 0x80000000u, 0},
        {0xFFFFFFFFu, 0, 0x80000000u, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NextPowerOfTwo(c.n), c.next) << c.n;
        EXPECT_EQ(PreviousPowerOfTwo(c.n), c.previous) << c.n;
        EXPECT_EQ(NearestPowerOfTwo(c.n), c.nearest) << c.n;
    }
}

TEST(MathUtilities, SnapSincSquareAndInverseRoot)
{
    struct Case
    {
        float x;
        float tolerance;
        float snapped;
    };
    // The tolerance itself is excluded: -2.5 is exactly 0.5 from its neighbours and stays with
    // tolerance 0.5, but snaps with 0.6, and of the two equally near integers the upper one, -2,
    // is taken.
    const Case cases[] = {
        {2.96f, 0.05f, 3.0f}, {2.9f, 0.05f, 2.9f}, {-2.5f, 0.6f, -2.0f}, {-2.5f, 0.5f, -2.5f}, {3.0e9f, 1.0f, 3.0e9f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapToInteger(c.x, c.tolerance), c.snapped) << c.x;
    EXPECT_TRUE(std::isnan(SnapToInteger(std::nanf(""), 1.0f)));
    // At 0 the quotient sin(x) / x would be 0 / 0, so its limit 1 is expected.
    EXPECT_EQ(Sinc(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Sinc(1.0f), std::sin(1.0f));
    EXPECT_EQ(Square(-3.0f), 9.0f);
    EXPECT_EQ(Identity(-7.25f), -7.25f);
    // The allowed error is relative, 0.2 % of the true value, so small and large inputs are held
    // to the same accuracy.
    for (float x : {4.0f, 0.01f, 2.0f, 12345.0f})
        EXPECT_NEAR(FastInverseSqrt(x), 1.0f / std::sqrt(x), 0.002f / std::sqrt(x)) << x;
}
