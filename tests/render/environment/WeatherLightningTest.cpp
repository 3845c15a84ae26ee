/*
 * Checks how often lightning strikes, where a bolt lands when nothing guides it, and which inputs
 * keep it from striking. The strike test drives Update with fixed 16.0f steps, takes whichever of
 * the two bolts became active, then renders it and reads the draw back through the fixture.
 */
#include "render/environment/WeatherParts.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using WeatherLightningTest = WeatherPartsTest;
}

TEST_F(WeatherLightningTest, StrikeChancesFollowTheIntervalAndTheStep)
{
    struct Case
    {
        float interval, step;
        uint32_t n;
    };
    // Zero and NaN steps both give 6000 for an interval of 10, a negative interval gives 0, and
    // 1e30 is held at the largest uint32_t.
    for (const Case& c : {Case{10.0f, 16.0f, 43}, Case{10.0f, 0.0f, 6000}, Case{10.0f, NAN, 6000},
                          Case{-5.0f, 16.0f, 0}, Case{1e30f, 1.0f, 4294967295u}, Case{0.1f, 16.0f, 0}})
        EXPECT_EQ(S2WeatherLightning::StrikeChance(c.interval, c.step), c.n) << c.interval << " " << c.step;
}

TEST_F(WeatherLightningTest, AStrikeWithoutNetOrPointsFallsOnTheFixedPoint)
{
    ASSERT_EQ(core->GetNavigationCopy(), nullptr);
    S2WeatherLightning lightning;
    lightning.LoadTextures();
    S2LightningParams params;
    // The default interval never strikes.
    for (int32_t frame = 0; frame < 50; ++frame)
        lightning.Update(16.0f, params);
    EXPECT_FALSE(lightning.FirstBolt.IsActive() || lightning.SecondBolt.IsActive());

    // n below 1 strikes in every frame.
    params.Interval = 0.1f;
    lightning.Update(16.0f, params);
    const C2LightningMesh& bolt = lightning.FirstBolt.IsActive() ? lightning.FirstBolt : lightning.SecondBolt;
    ASSERT_TRUE(bolt.IsActive());
    EXPECT_EQ(bolt.End, D3DXVECTOR3(-6132.0f, -670.0f, 840.0f));
    // The bolt starts Height above its end; sideways only a bound on x is checked.
    EXPECT_EQ(bolt.Start.z, 840.0f + params.Height);
    EXPECT_LE(std::fabs(bolt.Start.x - bolt.End.x), params.Height * 0.6f);
    EXPECT_TRUE(bolt.NoImpactNode);
    EXPECT_FALSE(bolt.NoGroundNode);

    // A non-finite interval or colour starts nothing.
    S2WeatherLightning quiet;
    quiet.LoadTextures();
    params.Interval = NAN;
    quiet.Update(16.0f, params);
    params.Interval = 0.1f;
    // An interval of 0.1f struck at once above, so here only the colour can hold the strike back.
    params.Colour.x = INFINITY;
    quiet.Update(16.0f, params);
    EXPECT_FALSE(quiet.FirstBolt.IsActive() || quiet.SecondBolt.IsActive());

    D3D()->ClearCallRecord();
    lightning.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Lightning"});
}
