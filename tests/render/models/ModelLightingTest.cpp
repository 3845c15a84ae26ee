/*
 * Checks how SampleModelLighting puts together a coefficient block and a halo value from the sun's
 * own block, a net's probes and light bytes, and a highlight cone. The fixture owns the sun and a
 * sources struct that points to it; a test changes the sun or attaches a net and then samples, so
 * each result shows the state at the time of the call. The sources hold plain pointers, so a net
 * stays in a local of the test while it is sampled. The last test goes through an entity's
 * SetWorldMatrix instead and leaves the fixture's sun unused.
 */
#include "render/models/animation/ModelLighting.h"

#include "render/environment/C2Light.h"
#include "render/models/C2ModelEntity.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <gtest/gtest.h>

namespace
{
class ModelLightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The values run 1, 2, 3 and so on, so a float that is skipped or swapped with another
        // shows up in the comparisons.
        for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
            sun.SHCoefficients.m_aValues[i] = 1.0f + static_cast<float>(i);
        sources.pSun = &sun;
        D3DXVECTOR3 view(1.0f, 2.0f, -3.0f);
        // The three components differ in size and z is negative, so a swapped axis or a lost sign
        // would change the highlight result.
        D3DXVec3Normalize(&sources.vViewDirection, &view);
    }

    // A 3x3 sub-net over (0, 0)-(2, 2) whose probes all hold the value and whose light bytes are all `light`.
    std::unique_ptr<C2QuadNet> Net(float value, uint8_t light, bool probes = true)
    {
        CQuadNetBuilder builder;
        auto& s = builder.AddSubNet({0.0f, 0.0f}, {2.0f, 2.0f}, 3, 3);
        // The probes store half floats. The 0.5 the tests pass has an exact half form, so the
        // exact comparisons later lose nothing to the conversion.
        for (S2HalfSHCoefficients& probe : s.probes)
            for (uint16_t& half : probe.m_aValues)
                D3DXFloat32To16Array(&half, &value, 1);
        for (uint8_t& byte : s.light)
            byte = light;
        if (!probes)
        {
            // The size and the array are emptied together so they agree; the light bytes stay in
            // place.
            s.probeWidth = s.probeHeight = 0;
            s.probes.clear();
        }
        return builder.Build();
    }

    S2SHCoefficients Sample(const D3DXVECTOR3& position, int32_t highlight, float* halo = nullptr)
    {
        S2SHCoefficients out;
        for (float& value : out.m_aValues)
            value = -7.0f; // every value is overwritten
        // The tests expect halos of 0 or 1, so -1 gives away a halo that was not written.
        float h = -1.0f;
        SampleModelLighting(sources, position, highlight, out, h);
        if (halo)
            *halo = h;
        return out;
    }

    C2DirectLight sun;
    S2ModelLightingSources sources;
};

TEST_F(ModelLightingTest, WithoutANetTheSunsBlockScaledByTheModelIntensity)
{
    float halo = 0.0f;
    S2SHCoefficients block = Sample(D3DXVECTOR3(1.0f, 1.0f, 0.0f), 0, &halo);
    EXPECT_EQ(halo, 1.0f);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
        EXPECT_EQ(block.m_aValues[i], sun.SHCoefficients.m_aValues[i]) << i;
    // Halving is exact in floating point, so EXPECT_EQ holds: float 0 goes from 1 to 0.5, float 1
    // from 2 to 1.
    sun.ModelLightIntensity = 0.5f;
    block = Sample(D3DXVECTOR3(1.0f, 1.0f, 0.0f), 0);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
        EXPECT_EQ(block.m_aValues[i], 0.5f * sun.SHCoefficients.m_aValues[i]) << i;
}

TEST_F(ModelLightingTest, TheBakedGridAddsToTheSunByTheBakedIntensity)
{
    const std::unique_ptr<C2QuadNet> net = Net(0.5f, 255);
    sources.pQuadNet = net.get();
    struct Case
    {
        float bakedIntensity;
        D3DXVECTOR3 position;
        float baked; // what each float gains over the sun's block
        float halo;
    };
    // Every probe float is 0.5. At intensity 1 float 0 becomes 1 + 0.5 = 1.5; at intensity 4 the
    // factor is 4^0.4545454, about 1.878, so the gain is about 0.939 and float 0 about 1.939.
    const Case cases[] = {
        {1.0f, {1.0f, 1.0f, 0.0f}, 0.5f, 1.0f},   // a factor of exactly 1
        {0.0f, {1.0f, 1.0f, 0.0f}, 0.0f, 1.0f},   // the sun's block only
        {4.0f, {0.5f, 1.5f, 0.0f}, 0.5f * std::pow(4.0f, 0.4545454f), 1.0f},
        {1.0f, {50.0f, 1.0f, 0.0f}, 0.0f, 1.0f},  // no sub-net holds it: as without a net
    };
    for (const Case& c : cases)
    {
        sun.BakedLightIntensity = c.bakedIntensity;
        float halo = 0.0f;
        const S2SHCoefficients block = Sample(c.position, 0, &halo);
        EXPECT_EQ(halo, c.halo);
        for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
            EXPECT_EQ(block.m_aValues[i], sun.SHCoefficients.m_aValues[i] + c.baked)
                << "baked " << c.bakedIntensity << " float " << i;
    }

    // Light bytes of 255 gave a halo of 1 above; bytes of 0 must bring it to 0. Only the halo is
    // checked here.
    const std::unique_ptr<C2QuadNet> dark = Net(0.5f, 0);
    sources.pQuadNet = dark.get();
    float halo = 1.0f;
    Sample(D3DXVECTOR3(1.0f, 1.0f, 0.0f), 0, &halo);
    EXPECT_EQ(halo, 0.0f);
}

TEST_F(ModelLightingTest, ASubNetWithoutAGridGivesNoBakedLight)
{
    // The sub-net still covers the position and has its light bytes; only the probes are missing.
    const std::unique_ptr<C2QuadNet> net = Net(0.5f, 255, false);
    sources.pQuadNet = net.get();
    // The block handed in holds last frame's values: they must not be summed again.
    S2SHCoefficients block = sun.SHCoefficients;
    float halo = 0.0f;
    // This calls the sampler directly, since Sample refills the block before each call and would
    // hide a running sum. If the sun were added to the old values, float 0 would read 2, 3 and 4
    // over the three frames.
    for (int frame = 0; frame < 3; ++frame)
        SampleModelLighting(sources, D3DXVECTOR3(1.0f, 1.0f, 0.0f), 0, block, halo);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
        EXPECT_EQ(block.m_aValues[i], sun.SHCoefficients.m_aValues[i]) << i;
}

TEST_F(ModelLightingTest, AHighlightAddsAConeOfItsColourFromTheCamerasSide)
{
    const D3DXVECTOR3 position(1.0f, 1.0f, 0.0f);
    const S2SHCoefficients plain = Sample(position, 0);
    // Rows outside the usable range must act like highlight 0, equal in every float and not just
    // close.
    for (const int32_t none : {-1, 4, 7})
    {
        const S2SHCoefficients same = Sample(position, none);
        for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
            EXPECT_EQ(same.m_aValues[i], plain.m_aValues[i]) << "highlight " << none << " float " << i;
    }

    // Row 2 is red only: green and blue registers stay as they were.
    sun.ModelLightIntensity = 2.0f; // the cone itself is not scaled
    // The base is taken again because the intensity has changed since `plain`; comparing with the
    // old block would mix the sun's scaling into the cone's share.
    const S2SHCoefficients base = Sample(position, 0);
    const S2SHCoefficients lit = Sample(position, 2);
    // Left out are 0 to 3, 12 to 15 and 24, the nine values `red` reads below, and 27, which has
    // its own check.
    for (const int i : {4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26})
        EXPECT_EQ(lit.m_aValues[i], base.m_aValues[i]) << i;
    EXPECT_EQ(lit.m_aValues[27], base.m_aValues[27] + 1.0f);

    // The red exit radiance the cone adds facing (-v.x, -v.y, v.z) is 0.7 x 1 x 50.
    const D3DXVECTOR3& v = sources.vViewDirection;
    const D3DXVECTOR3 n(-v.x, -v.y, v.z);
    // Evaluates the red channel in direction n: linear and constant terms from a, four quadratic
    // products from q, and x² - y² from c[0]. The sum is linear in the coefficients, so the
    // difference of two blocks is what the cone alone adds.
    auto red = [&](const S2SHCoefficients& b) {
        const float* a = b.GetRegister(S2SHCoefficients::REGISTER_AR);
        const float* q = b.GetRegister(S2SHCoefficients::REGISTER_BR);
        const float* c = b.GetRegister(S2SHCoefficients::REGISTER_C);
        return a[0] * n.x + a[1] * n.y + a[2] * n.z + a[3] + q[0] * n.x * n.y + q[1] * n.y * n.z +
               q[2] * n.z * n.z + q[3] * n.z * n.x + c[0] * (n.x * n.x - n.y * n.y);
    };
    // If the sun's intensity of 2 scaled the cone as well, this would come to 70.
    EXPECT_NEAR(red(lit) - red(base), 35.0f, 1e-3f);
}

TEST_F(ModelLightingTest, AnEntitySamplesWhenItsWorldMatrixIsSet)
{
    // Without a render core the default sun lights it.
    C2ModelEntity entity(1);
    // Starts away from the expected 1, so the check below proves that setting the matrix wrote the
    // halo.
    entity.m_fHaloShadowValue = 0.25f;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 3.0f, 4.0f, 5.0f);
    entity.SetWorldMatrix(world);
    const C2DirectLight defaultSun;
    EXPECT_EQ(entity.GetHaloShadowValue(), 1.0f);
    for (int i = 0; i < S2SHCoefficients::kFloatCount; ++i)
        EXPECT_EQ(entity.GetSHCoefficients().m_aValues[i], defaultSun.SHCoefficients.m_aValues[i]) << i;
    EXPECT_EQ(entity.GetWorldMatrix()._42, 4.0f);
}
} // namespace
