/*
 * Checks the sky dome and the cloud layer on a recording device, through their public state, the
 * shader parameters and the recorded draws. For clouds, Build places them from the settings,
 * Update drifts, fades, culls and sorts them and stores the frame's values, and Render turns the
 * result into one draw. The tests overwrite cloud positions between Build and Update to get exact
 * numbers. The camera, the shader parameters and the shadow shift outlive a single layer, so a
 * test sets what it depends on.
 */
#include "render/device/core/RenderCoreShared.h"
#include "render/environment/WeatherParts.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Both names point at one picture. CastShadow and the extents keep their defaults, so a test that
// needs a shadow must switch it on itself.
S2CloudsSettings CloudLayer(const C2String& texture, int32_t count, int32_t clusters)
{
    S2CloudsSettings settings;
    settings.Enabled = true;
    settings.TextureName = texture;
    settings.ShadowTextureName = texture;
    settings.Count = count;
    settings.ClusterCount = clusters;
    return settings;
}

using SkyAndCloudsTest = WeatherPartsTest;
} // namespace

TEST_F(SkyAndCloudsTest, TheDomeKeepsInsideTheFarPlaneAndTheStagePicksItsTechnique)
{
    S2SkyDome dome;
    S2SkyGradients gradients;
    D3D()->ClearCallRecord();
    dome.Render(gradients);
    EXPECT_TRUE(Draws().empty()); // no mesh before the first Apply

    S2SkyDomeParams params;
    params.HorizontalScale = 90000.0f;
    params.VerticalScale = 20000.0f;
    params.Height = 150.0f;
    dome.Apply(params);
    ASSERT_NE(dome.Mesh.m_pVertexBuffer, nullptr);
    EXPECT_EQ(dome.Mesh.m_nVertexCount, 6 * 35 * 19);
    // The horizontal scale of 90000 exceeds 0.8 x 80000 = 64000 and is cut to that, while the
    // vertical 20000 arrives unchanged. The camera is set after Apply, so the limit has to be
    // worked out in Render.
    core->GetCurrentCamera().fFarPlane = 80000.0f;
    struct Case
    {
        int32_t stage;
        const char* technique;
    };
    for (const Case& c : {Case{RENDER_STAGE_REFLECTION, "SkyDome_Reflection"}, Case{RENDER_STAGE_LIT_SCENE, "SkyDome_Fw"},
                          Case{RENDER_STAGE_DEFERRED, "SkyDome"}})
    {
        // The stage is read at render time: the same dome, applied once, yields all three
        // techniques.
        RenderShared().nRenderStage = c.stage;
        D3D()->ClearCallRecord();
        dome.Render(gradients);
        EXPECT_EQ(Draws(), std::vector<std::string>{c.technique}) << c.stage;
        EXPECT_FLOAT_EQ(Param("g_vSkyDomeScale", 0), 64000.0f);
        EXPECT_FLOAT_EQ(Param("g_vSkyDomeScale", 1), 64000.0f);
        EXPECT_FLOAT_EQ(Param("g_vSkyDomeScale", 2), 20000.0f);
        EXPECT_FLOAT_EQ(Param("g_fSkyDomePosZ"), 150.0f);
        EXPECT_EQ(LastState(platform::D3DRS_ALPHABLENDENABLE), 0);
        EXPECT_EQ(LastState(platform::D3DRS_ZENABLE), 1);
        // With the depth test on and depth writes off, the dome stays behind geometry already
        // drawn and hides nothing drawn later.
        EXPECT_EQ(LastState(platform::D3DRS_ZWRITEENABLE), 0);
        EXPECT_EQ(LastState(platform::D3DRS_CULLMODE), platform::D3DCULL_CW);
    }
    // Both gradients went up into their rings.
    EXPECT_NE(dome.FirstRing.GetCurrentTexture(), nullptr);
    EXPECT_NE(dome.SecondRing.GetCurrentTexture(), nullptr);

    // Releasing the mesh brings back the state before the first Apply, in which Render has to
    // return without drawing.
    dome.ReleaseMesh();
    D3D()->ClearCallRecord();
    dome.Render(gradients);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(SkyAndCloudsTest, LayersThatCannotBePlacedAreNotBuilt)
{
    struct Case
    {
        int32_t count;
        int32_t clusters;
        bool logged;
    };
    // The limit applies to the clouds and to the clusters separately, and one above it is already
    // refused. A count of 0 is a plain empty layer: it is disabled as well, but without a message.
    for (const Case& c : {Case{5, 0, true}, Case{5, -1, true}, Case{C2Clouds::kMaxCount + 1, 10, true},
                          Case{5, C2Clouds::kMaxCount + 1, true}, Case{0, 0, false}})
    {
        C2Clouds clouds;
        testing::internal::CaptureStderr();
        clouds.Build(CloudLayer(Picture(), c.count, c.clusters));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(clouds.Settings.Enabled) << c.count << " " << c.clusters;
        EXPECT_TRUE(clouds.Clouds.empty());
        EXPECT_EQ(log.find("Clouds:") != std::string::npos, c.logged) << log;
        // A refused layer still gets its frame calls, so Update and Render must cope with an empty
        // list.
        clouds.Update(16.0f, S2CloudsDynamicParams());
        D3D()->ClearCallRecord();
        clouds.Render();
        EXPECT_TRUE(Draws().empty());
    }
}

TEST_F(SkyAndCloudsTest, CloudsStartSixTimesOutAboutTheirClusterWithItsVelocity)
{
    C2Clouds clouds;
    clouds.Build(CloudLayer(Picture(), 64, 1));
    ASSERT_EQ(clouds.Clouds.size(), 64u);
    ASSERT_NE(clouds.CloudTexture, nullptr);
    // The placement is checked by ranges that follow from its formulas, not by fixed values.
    for (size_t i = 0; i < clouds.Clouds.size(); ++i)
    {
        const C2Clouds::SCloud& cloud = clouds.Clouds[i];
        // One cluster: one velocity, in [0, 1) on x and y.
        EXPECT_EQ(clouds.Velocities[i].x, clouds.Velocities[0].x);
        EXPECT_EQ(clouds.Velocities[i].y, clouds.Velocities[0].y);
        EXPECT_GE(clouds.Velocities[i].x, 0.0f);
        EXPECT_LT(clouds.Velocities[i].x, 1.0f);
        // The offset is at most 4 x 400 from the cluster (times 6), its distance d in [20, 1600).
        EXPECT_LE(std::fabs(cloud.Position.x - clouds.Clouds[0].Position.x), 2.0f * 6.0f * 1600.0f);
        // The shade is 1100 / (1000 + d), so nearer clouds are brighter: d = 20 gives about 1.078,
        // which can occur, and d = 1600 gives about 0.423, which is never reached.
        EXPECT_GT(cloud.Shade, 1100.0f / 2600.0f);
        EXPECT_LE(cloud.Shade, 1100.0f / 1020.0f);
        // The bounds come to 655.2 and 5520: a factor from 1.3 to 2.3, a base size from 420 to
        // 2000, then 0.2 and the sixfold spread.
        EXPECT_GE(cloud.Size.x, 1.3f * 420.0f * 0.2f * 6.0f);
        EXPECT_LT(cloud.Size.x, 2.3f * 2000.0f * 0.2f * 6.0f);
        for (float offset : {cloud.AtlasOffset.x, cloud.AtlasOffset.y})
        {
            // Undoes offset = 2a / 6 - 1 to get the atlas cell back. Cell 0 lies at -1, cell 3 at
            // 0 and cell 5 at about 0.667, so a must be a whole number from 0 to 5.
            const float a = (offset + 1.0f) / 2.0f * 6.0f;
            EXPECT_NEAR(a, std::round(a), 1e-5f);
            EXPECT_GE(a, 0.0f);
            EXPECT_LE(a, 5.0f);
        }
        // The opacity stays 0 until the first Update computes it from the distance to the edges.
        EXPECT_EQ(cloud.Opacity, 0.0f);
    }
}

TEST_F(SkyAndCloudsTest, CloudsFadeNearTheEdgesAndReappearAtTheOppositeOne)
{
    C2Clouds clouds;
    clouds.Build(CloudLayer(Picture(), 1, 1));
    ASSERT_EQ(clouds.Clouds.size(), 1u);
    const float hx = clouds.Settings.HalfExtentX; // 25000
    struct Case
    {
        float x, y;
        float movedX, movedY;
        float opacity; // times the record's opacity
    };
    // The fade is the distance inside an edge divided by 1000 and capped at 1, and the factors of
    // the edges multiply: 500 and 750 inside give 0.5 x 0.75 = 0.375. It uses the place before the
    // wrap, so 10 beyond an edge gives -0.01. In the third case the left edge's rule has already
    // run when the right edge wraps the cloud, so no second fade follows.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {500.0f - hx, 0.0f, 500.0f - hx, 0.0f, 0.5f},          // 500 inside the left edge
        {hx + 10.0f, 0.0f, 10.0f - hx, 0.0f, -0.01f},          // crossed the right edge: one wrap of 2 hx
        // Crossed the left edge: wrapped before the right edge's rule, which then fades it too.
        {-hx - 10.0f, 0.0f, hx - 10.0f, 0.0f, -0.01f * 0.01f},
        {0.0f, hx - 250.0f, 0.0f, hx - 250.0f, 0.25f},         // 250 inside the upper edge
        {500.0f - hx, 750.0f - hx, 500.0f - hx, 750.0f - hx, 0.5f * 0.75f},
    };
    S2CloudsDynamicParams params;
    // With no drift, a change of position can come from the wrap alone.
    params.Speed = 0.0f;
    for (const Case& c : cases)
    {
        // Update writes the wrapped position back, so the cloud is placed anew for each case.
        clouds.Clouds[0].Position = D3DXVECTOR3(c.x, c.y, 0.0f);
        clouds.Update(16.0f, params);
        EXPECT_FLOAT_EQ(clouds.Clouds[0].Position.x, c.movedX) << c.x << " " << c.y;
        EXPECT_FLOAT_EQ(clouds.Clouds[0].Position.y, c.movedY) << c.x << " " << c.y;
        EXPECT_NEAR(clouds.Clouds[0].Opacity, params.Opacity * c.opacity, 1e-6f) << c.x << " " << c.y;
    }
    // The drift: frame time x velocity x speed.
    clouds.Clouds[0].Position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    clouds.Velocities[0] = D3DXVECTOR3(1.0f, -2.0f, 0.0f);
    params.Speed = 0.5f;
    // 20 x 1 x 0.5 = 10 on x and 20 x -2 x 0.5 = -20 on y, both far from an edge, so no wrap
    // interferes.
    clouds.Update(20.0f, params);
    EXPECT_FLOAT_EQ(clouds.Clouds[0].Position.x, 10.0f);
    EXPECT_FLOAT_EQ(clouds.Clouds[0].Position.y, -20.0f);
}

TEST_F(SkyAndCloudsTest, TheShadowScrollsAgainstTheWindAndStaysBelowItsThreshold)
{
    C2Clouds clouds;
    S2CloudsSettings settings = CloudLayer(Picture(), 4, 2);
    settings.CastShadow = true;
    settings.DriftScaleX = 2.0f;
    clouds.Build(settings);
    ASSERT_NE(clouds.ShadowTexture, nullptr);
    // The shift is reached without a layer object and outlives this one. It is therefore zeroed
    // here and again at the end, so that no later test starts from a moved shadow.
    D3DXVECTOR2& shift = C2Clouds::GetShadowShift();
    shift = D3DXVECTOR2(0.0f, 0.0f);
    S2CloudsDynamicParams params;
    params.Speed = 0.5f;
    params.ShadowIntensity = 0.6f;
    clouds.Update(1000.0f, params);
    // This gives -0.02 on x. On y the drift scale keeps its default of 1, which gives -0.01. The
    // minus sign makes the shadow texture scroll against the wind.
    EXPECT_FLOAT_EQ(shift.x, 1000.0f * 2.0f * -0.5f * 0.00002f);
    EXPECT_FLOAT_EQ(shift.y, 1000.0f * 1.0f * -0.5f * 0.00002f);
    EXPECT_FLOAT_EQ(Param("g_vCloudShadowShift", 0), shift.x);
    EXPECT_FLOAT_EQ(Param("g_vCloudShadowInt", 0), 0.6f);
    // The second component is the rest to one, 1 - 0.6.
    EXPECT_FLOAT_EQ(Param("g_vCloudShadowInt", 1), 0.4f);

    // At 0.002 or below the three parameters keep what they had; the shift does not move.
    params.ShadowIntensity = 0.002f;
    const D3DXVECTOR2 before = shift;
    clouds.Update(1000.0f, params);
    EXPECT_EQ(shift.x, before.x);
    EXPECT_FLOAT_EQ(Param("g_vCloudShadowInt", 0), 0.6f);

    // Past -1 the shift comes back by one.
    shift = D3DXVECTOR2(-0.9999f, 0.0f);
    // The intensity has to be above the threshold again, or Update would leave the shift alone and
    // the wrap would not be reached.
    params.ShadowIntensity = 0.6f;
    clouds.Update(1000.0f, params);
    // -0.9999 - 0.02 = -1.0199 passes -1 and comes back as -0.0199, so the fraction is kept and
    // the scrolling texture does not jump.
    EXPECT_NEAR(shift.x, -0.9999f - 0.02f + 1.0f, 1e-5f);
    shift = D3DXVECTOR2(0.0f, 0.0f);
}

TEST_F(SkyAndCloudsTest, TheVisibleCloudsSortFarthestFirstWithNaNLast)
{
    // Shade stands for each cloud's name here.
    auto cloud = [](float distance, float name) {
        C2Clouds::SCloud c{};
        c.Distance = distance;
        c.Shade = name;
        return c;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<C2Clouds::SCloud> list = {cloud(5.0f, 1.0f), cloud(nan, 2.0f), cloud(9.0f, 3.0f), cloud(5.0f, 4.0f),
                                          cloud(nan, 5.0f), cloud(1.0f, 6.0f)};
    C2Clouds::SortFarthestFirst(list.data(), list.size());
    std::vector<float> names;
    for (const C2Clouds::SCloud& c : list)
        names.push_back(c.Shade);
    // The two clouds at distance 5 keep their input order, 1 before 4, and so do the two NaN ones,
    // 2 before 5. The sort has to be stable.
    EXPECT_EQ(names, (std::vector<float>{3.0f, 1.0f, 4.0f, 6.0f, 2.0f, 5.0f}));

    // Against a stable sort with the same order on many lists drawn from
    // values with ties, both zeros, infinities, negatives and NaN.
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            2.5f,
                            -3.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            nan,
                            1e30f,
                            1e-40f};
    // The fixed seed makes a failing trial repeatable. The index comes from the high bits because
    // the low bits of such a generator repeat after short periods.
    uint32_t seed = 99;
    for (int32_t trial = 0; trial < 50; ++trial)
    {
        std::vector<C2Clouds::SCloud> drawn;
        for (int32_t i = 0; i < 3 + trial * 7; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // The running index serves as a unique name, so a swap of two clouds at equal distance
            // is noticed.
            drawn.push_back(cloud(values[(seed >> 16) % 10], static_cast<float>(i)));
        }
        std::vector<C2Clouds::SCloud> expected = drawn;
        // A bare greater-than is no valid ordering once NaN occurs, since NaN would tie with every
        // number. Testing for NaN first puts those clouds behind the numbers and makes them tie
        // among themselves, while 0 and -0 still tie as well.
        std::stable_sort(expected.begin(), expected.end(), [](const C2Clouds::SCloud& a, const C2Clouds::SCloud& b) {
            return !std::isnan(a.Distance) && (std::isnan(b.Distance) || a.Distance > b.Distance);
        });
        C2Clouds::SortFarthestFirst(drawn.data(), drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].Shade, expected[i].Shade) << "trial " << trial << " at " << i;
    }
}

TEST_F(SkyAndCloudsTest, VisibleCloudsRiseByTheirHeightAndDrawInOneInstancedCall)
{
    PlaceCamera(D3DXVECTOR3(0.0f, -100.0f, 0.0f));
    D3DXMatrixIdentity(&core->GetCurrentCamera().mViewProjection); // side planes at x = -1 and x = 1
    for (bool soft : {false, true})
    {
        C2Clouds clouds;
        S2CloudsSettings settings = CloudLayer(Picture(), 3, 1);
        settings.Soft = soft;
        clouds.Build(settings);
        // The third cloud's centre lies 4 beyond the left plane and it is still kept, so the
        // culling must leave a margin about the centre. These places replace the ones Build chose,
        // which could fall on either side of a plane.
        const D3DXVECTOR3 places[3] = {{0.0f, 0.0f, 0.0f}, {5000.0f, 0.0f, 0.0f}, {-5.0f, 400.0f, 0.0f}};
        for (int32_t i = 0; i < 3; ++i)
        {
            clouds.Clouds[i].Position = places[i];
            clouds.Clouds[i].Size = D3DXVECTOR2(10.0f, 10.0f);
        }
        S2CloudsDynamicParams params;
        params.Speed = 0.0f;
        params.CloudHeight = 2000.0f;
        clouds.Update(16.0f, params);
        ASSERT_EQ(clouds.VisibleCount, 2u); // the one at x = 5000 lies outside the right plane
        EXPECT_EQ(clouds.Visible[0].Position.y, 400.0f); // farther first
        EXPECT_EQ(clouds.Visible[1].Position.y, 0.0f);
        EXPECT_EQ(clouds.Visible[1].Position.z, 2000.0f);
        // The distance is squared and taken after the cloud is raised: 100 along y and 2000 up
        // give 4010000. Squares sort in the same order as the distances themselves.
        EXPECT_FLOAT_EQ(clouds.Visible[1].Distance, 100.0f * 100.0f + 2000.0f * 2000.0f);
        ASSERT_NE(clouds.InstanceBuffer, nullptr);

        D3D()->ClearCallRecord();
        clouds.Render();
        EXPECT_EQ(Draws(), std::vector<std::string>{soft ? "SoftClouds" : "Clouds"});
        // Blended clouds that write no depth do not sort themselves out, so the picture depends on
        // the farthest-first order checked above.
        EXPECT_EQ(LastState(platform::D3DRS_ZWRITEENABLE), 0);
        EXPECT_EQ(LastState(platform::D3DRS_DESTBLEND), platform::D3DBLEND_INVSRCALPHA);
        EXPECT_FLOAT_EQ(Param("g_vCloudsSize", 1), params.Size * params.SizeRatio);
        EXPECT_FLOAT_EQ(Param("g_fCloudsBlendDown"), 0.0f);
        // The view position handed to the shader is moved back by 10000 along y, from -100 to
        // -10100.
        EXPECT_FLOAT_EQ(Param("g_vCloudsDistortedViewPos", 1), -100.0f - 10000.0f);

        // Nothing is drawn at an opacity of 0.0001 or less.
        params.Opacity = 0.0001f;
        // Render takes no parameters, so a new opacity has no effect until an Update has stored
        // it.
        clouds.Update(16.0f, params);
        D3D()->ClearCallRecord();
        clouds.Render();
        EXPECT_TRUE(Draws().empty());
    }
}
