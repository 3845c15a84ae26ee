/*
 * Checks fog sprites, mist particles, layered fog and rain by building each part from small
 * settings, advancing it and reading back its public state. Build takes the settings, Update or
 * MoveLayers changes the instance data, and Render is judged by its draws, render states and
 * effect parameters. The call record is cleared right before a checked Render, so device calls
 * made by Build and Update do not count. The camera is shared through the core, so a test places
 * or moves it before the update that is to see it.
 */
#include "foundation/C2Archive.h"
#include "render/environment/WeatherParts.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using platform::D3DCall;

S2BBFogSettings FogSettings(const C2String& texture, int32_t count, bool additive)
{
    S2BBFogSettings settings;
    settings.Enabled = true;
    settings.TextureName = texture;
    settings.Count = count;
    settings.Additive = additive;
    return settings;
}

using FogRainPartsTest = WeatherPartsTest;
} // namespace

TEST_F(FogRainPartsTest, FogSpritesStayPutInTheWorldAndWrapInsideTheCube)
{
    PlaceCamera(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    C2BBFog fog;
    fog.Build(FogSettings(Picture(), 64, false));
    ASSERT_EQ(fog.Instances.size(), 64u);
    const S2BBFogDynamicParams params;
    struct Case
    {
        float move; // camera motion along x in units of Distance
    };
    // The cube spans -1 to 1, two Distances wide, so a move of 5 is two and a half widths and one
    // wrap is not enough. A sprite at 0.25 goes to -4.75 and has to come back at -0.75, which
    // makes turns (0.25 - 5 + 0.75) / 2 = -2.
    for (const Case& c : {Case{1.0f}, Case{5.0f}, Case{-1.0f}})
    {
        const std::vector<C2BBFog::SInstance> before = fog.Instances;
        // Taking over the current eye first makes the gap between the two cameras this case's move
        // alone; otherwise the moves of earlier cases would be counted again.
        PreviousCamera().vEye = core->GetCurrentCamera().vEye;
        core->GetCurrentCamera().vEye.x += c.move * params.Distance;
        fog.Update(16.0f, params);
        for (size_t i = 0; i < before.size(); ++i)
        {
            const float x = fog.Instances[i].Position.x;
            EXPECT_GE(x, -1.0f) << c.move;
            EXPECT_LE(x, 1.0f) << c.move;
            // Shifted by minus the motion, give or take whole cube widths.
            const float turns = (before[i].Position.x - c.move - x) / 2.0f;
            EXPECT_NEAR(turns, std::round(turns), 1e-4f) << c.move << " " << i;
            if (std::fabs(c.move) == 1.0f)
            {
                EXPECT_LE(std::fabs(turns), 1.0f);
            }
            EXPECT_EQ(fog.Instances[i].Position.y, before[i].Position.y);
        }
    }

    // No cube, no motion: a Distance not above 0 leaves every sprite.
    const std::vector<C2BBFog::SInstance> before = fog.Instances;
    S2BBFogDynamicParams flat;
    flat.Distance = 0.0f;
    core->GetCurrentCamera().vEye.x += 500.0f;
    fog.Update(16.0f, flat);
    EXPECT_EQ(std::memcmp(before.data(), fog.Instances.data(), before.size() * sizeof(C2BBFog::SInstance)), 0);
}

TEST_F(FogRainPartsTest, FogBlendsByItsAdditiveSwitchAndRefusesWhatItCannotBuild)
{
    for (bool additive : {false, true})
    {
        C2BBFog fog;
        fog.Build(FogSettings(Picture(), 16, additive));
        fog.Update(16.0f, S2BBFogDynamicParams());
        D3D()->ClearCallRecord();
        fog.Render();
        EXPECT_EQ(Draws(), std::vector<std::string>{"BBFog"});
        EXPECT_EQ(LastState(platform::D3DRS_DESTBLEND), additive ? platform::D3DBLEND_ONE : platform::D3DBLEND_INVSRCALPHA);
        EXPECT_FLOAT_EQ(Param("g_fBBFogSize"), 150.0f * 1000.0f);
    }
    // The refusal shows in the fog's own Enabled flag and its empty instances; the settings passed
    // in are const and stay as they are.
    for (const S2BBFogSettings& settings :
         {FogSettings(Picture(), C2BBFog::kMaxCount + 1, false), FogSettings(Picture(u"none.tga"), 16, false),
          FogSettings(Picture(), 0, false)})
    {
        C2BBFog fog;
        fog.Build(settings);
        EXPECT_FALSE(fog.Settings.Enabled) << settings.Count;
        EXPECT_TRUE(fog.Instances.empty());
    }
}

TEST_F(FogRainPartsTest, MistParticlesFollowTheirPathAndSortFarthestFirst)
{
    C2BBMist mist;
    mist.Count = 3;
    mist.TextureName = Picture();
    const uint32_t last = mist.Positions.count - 1;
    for (uint32_t i = 0; i <= last; ++i)
        mist.Positions.samples[i] = D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f);
    mist.OpacityTable.Fill(1.0f);
    mist.SizeTable.Fill(1.0f);
    mist.Build();
    ASSERT_EQ(mist.Particles.size(), 3u);

    // A phase of exactly 1 shows the last samples; past 1 it starts again from its fraction.
    PlaceCamera(D3DXVECTOR3(-1000.0f, 0.0f, 0.0f));
    mist.Particles[0].Phase = 1.0f;
    mist.Particles[1].Phase = 0.5f;
    mist.Particles[2].Phase = 0.9f;
    S2BBMistDynamicParams params;
    // Speed 0 holds the phases still, so the end of the path itself is looked at: a phase of 1
    // wrapped to 0 would give x = 0 instead of last.
    params.Speed = 0.0f;
    mist.Update(16.0f, params);
    EXPECT_FLOAT_EQ(mist.Instances[0].Position.x, static_cast<float>(last));
    EXPECT_FLOAT_EQ(mist.Particles[0].Phase, 1.0f);
    params.Speed = 1.0f;
    // With Speed 1 and a time of 1 each phase gains 0.25: 1.0 goes to 1.25 and on to 0.25, 0.9 to
    // 1.15 and on to 0.15, and 0.5 to 0.75 without a wrap.
    for (C2BBMist::SParticle& particle : mist.Particles)
        particle.SpeedFactor = 0.25f;
    mist.Update(1.0f, params);
    EXPECT_FLOAT_EQ(mist.Particles[0].Phase, 0.25f);
    EXPECT_FLOAT_EQ(mist.Particles[2].Phase, 0.15f);
    // Farthest from the camera first: phase 0.75, 0.25, then 0.15.
    ASSERT_EQ(mist.SortedInstances.size(), 3u);
    EXPECT_GT(mist.SortedInstances[0].Distance, mist.SortedInstances[1].Distance);
    EXPECT_GT(mist.SortedInstances[1].Distance, mist.SortedInstances[2].Distance);

    D3D()->ClearCallRecord();
    mist.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"BBMist"});
    EXPECT_FLOAT_EQ(Param("g_fBBMistNearPlane"), 100.0f);

    // A distance that is not a number sorts last, and reaches the buffer as 0.
    mist.Positions.samples[0].x = NAN;
    // Phase 0 with no speed keeps this particle on the sample that is now NaN, while the others
    // move on to 0.5 and 0.4. A comparison with NaN is false both ways, which would break the
    // ordering a sort relies on.
    mist.Particles[1].Phase = 0.0f;
    mist.Particles[1].SpeedFactor = 0.0f;
    mist.Update(1.0f, params);
    EXPECT_EQ(mist.SortedInstances[2].Distance, 0.0f);
    EXPECT_TRUE(std::isfinite(mist.SortedInstances[2].Position.x));
}

TEST_F(FogRainPartsTest, LayeredFogMovesItsLayersWithTheCamera)
{
    PlaceCamera(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    C2LayeredFog fog;
    S2LayeredFogSettings settings;
    settings.Enabled = true;
    settings.Count = 1;
    settings.TextureName = Picture();
    fog.Build(settings);
    ASSERT_TRUE(fog.Settings.Enabled);
    S2LayeredFogDynamicParams params;
    params.PhaseSpeed = 0.0f;
    fog.Update(16.0f, params);
    // The layers are shared state, reached without an object. This call at the origin sets the eye
    // from which the next motion is measured, and before takes a copy, since the next call
    // rewrites the same layers.
    fog.MoveLayers(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), 0.0f);
    C2LayeredFog::SLayers before = C2LayeredFog::GetLayers();

    // Forward by Distance / 12: every depth drops by 1/12, the nearest wraps to the far end.
    ASSERT_TRUE(fog.MoveLayers(D3DXVECTOR3(0.0f, params.Distance / 12.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f),
                               D3DXVECTOR3(1.0f, 0.0f, 0.0f), 0.0f));
    const C2LayeredFog::SLayers& after = C2LayeredFog::GetLayers();
    for (int32_t i = 0; i < C2LayeredFog::kLayerCount; ++i)
    {
        bool found = false;
        for (int32_t j = 0; j < C2LayeredFog::kLayerCount; ++j)
        {
            // A layer at 0.05 goes to -0.0333, and taking away its floor of -1 gives 0.9667. All
            // layers are searched because a wrapped one changes its index; its second value has to
            // travel with it unchanged.
            float expected = before.Layer[i][0] - 1.0f / 12.0f;
            expected -= std::floor(expected);
            found = found || (std::fabs(after.Layer[j][0] - expected) < 1e-5f && after.Layer[j][1] == before.Layer[i][1]);
        }
        EXPECT_TRUE(found) << i;
        if (i > 0)
        {
            EXPECT_GE(after.Layer[i - 1][0], after.Layer[i][0]);
        }
    }

    // A motion that is not finite leaves the shared layers as they were.
    before = after;
    EXPECT_FALSE(fog.MoveLayers(D3DXVECTOR3(INFINITY, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f),
                                D3DXVECTOR3(1.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_EQ(std::memcmp(&before, &C2LayeredFog::GetLayers(), sizeof before), 0);

    D3D()->ClearCallRecord();
    fog.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"LayeredFog"});
    EXPECT_FLOAT_EQ(Param("g_fLFAlpha"), params.Opacity);
    EXPECT_EQ(LastState(platform::D3DRS_ZENABLE), 1);

    // Count 0 builds no fog.
    settings.Count = 0;
    // The same object was drawn a moment ago, so Build has to drop what its earlier call made, not
    // just skip making more.
    fog.Build(settings);
    D3D()->ClearCallRecord();
    fog.Render();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(FogRainPartsTest, RainBuildsItsDropsOnceAndSmoothsTheFrameTime)
{
    // An archive older than 406 counted twice the drops.
    S2RainSettings stored;
    stored.Enabled = true;
    stored.TextureName = Picture();
    stored.Count = 50000;
    C2Archive archive;
    // The version has to be set before Serialize, which picks the format by it. The 50000 stored
    // at 405 ends as 25000 drops, and the buffer is sized by that lower count.
    archive.SetVersion(405);
    stored.Serialize(archive);
    archive.RewindForLoad();
    S2RainSettings loaded;
    loaded.Serialize(archive);
    C2Rain rain;
    rain.Build(loaded);
    EXPECT_EQ(rain.DropCount, 25000);
    ASSERT_NE(rain.InstanceBuffer, nullptr);
    EXPECT_EQ(rain.InstanceBuffer->GetDesc().ByteWidth, 25000u * 28u);

    rain.Update(16.0f, S2RainDynamicParams());
    D3D()->ClearCallRecord();
    rain.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Rain"});
    EXPECT_EQ(LastState(platform::D3DRS_DESTBLEND), platform::D3DBLEND_ONE);

    struct Case
    {
        // The frame time after clamping: 500 is cut to 200 and 0 is raised to 0.01, so the clock
        // still moves on a frame of no length.
        float frame, entered;
    };
    for (const Case& c : {Case{500.0f, 200.0f}, Case{0.0f, 0.01f}, Case{16.0f, 16.0f}})
    {
        C2Rain::SClock clock;
        clock.Advance(c.frame, 1.0f);
        EXPECT_FLOAT_EQ(clock.Smoothed, c.entered) << c.frame;
        EXPECT_FLOAT_EQ(clock.Timer, c.entered) << c.frame;
    }
    C2Rain::SClock clock;
    clock.Timer = 59999.0f;
    // 59999 + 100 runs past the timer's end, and the timer restarts at exactly 0: the part beyond
    // the end is dropped, not carried over.
    clock.Advance(100.0f, 1.0f);
    EXPECT_EQ(clock.Timer, 0.0f);
    std::vector<int32_t> steps;
    // Six calls show the whole cycle of five steps, which begins at 1 and reaches 0 on the fifth
    // call.
    for (int32_t i = 0; i < 6; ++i)
        steps.push_back(clock.NextStep());
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 0, 1}));

    // Too many drops: the rain stays off.
    stored.Count = C2Rain::kMaxCount + 1;
    rain.Build(stored);
    EXPECT_EQ(rain.InstanceBuffer, nullptr);
}
