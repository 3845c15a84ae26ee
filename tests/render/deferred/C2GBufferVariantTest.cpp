// The passes of the second deferred layout: the light and fog volumes (which
// lights, in which order, with which volume, states and colours), and the
// misc, sun and copy passes with the targets they leave.
#include "render/deferred/CDynamicLightSet.h"
#include "render/device/COptionParams.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "tests/render/deferred/VariantPassFixture.h"

#include <cmath>
#include <cstring>

namespace
{
// The helper's arguments are what the draws are told apart by: x becomes the first component of
// the light position, and the w of each colour is its intensity. The fog factor's size is the fog
// radius, its sign picks the technique, and the fog intensity scales only the fog volume's colour.
C2PointLight VariantPoint(float x, float range, float fogFactor, float fogIntensity)
{
    C2PointLight light;
    light.Position = D3DXVECTOR3(x, 0.0f, 10.0f);
    light.Range = range;
    light.Diffuse = D3DXVECTOR4(0.5f, 1.0f, 0.25f, 2.0f);
    light.Specular = D3DXVECTOR4(1.0f, 0.5f, 1.0f, 1.0f);
    light.AuxiliaryValue2 = fogFactor;
    light.AuxiliaryValue1 = fogIntensity;
    return light;
}

// Looks along +x from a height of 50, so the volume's axis is a plain line in x. The full cone
// angle is 1, hence the half angle of 0.5 in the cosines checked below.
C2SpotLight VariantSpot(float x)
{
    C2SpotLight light;
    light.Position = D3DXVECTOR3(x, 0.0f, 50.0f);
    light.Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    light.Range = 200.0f;
    light.ConeAngle = 1.0f;
    light.ConeAttenuationFactor = 0.5f;
    light.Diffuse = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 2.0f);
    return light;
}
} // namespace

class C2GBufferVariantTest : public VariantPassTest
{
protected:
    S2WeatherSetting& Weather() { return core->GetWeatherSystem()->GetCurrentSetting(); }
    C2GBuffer& GBuffer() { return core->GetGBuffer(); }
    // Binds the scene target before recording starts, so that the returned draws come from
    // RenderLightsVariant alone. It can be called repeatedly in one test; the weather's lights
    // stay in place between calls.
    std::vector<SVariantDraw> LightPass()
    {
        GBuffer().BindSceneTarget();
        StartRecord();
        GBuffer().RenderLightsVariant();
        return Replay();
    }
    // Changes a copy of the current options and applies the whole set again, so the settings other
    // than these two keep their values.
    void SetOptions(int32_t shadowDetail, bool smoothShadows)
    {
        COptionParams options = core->GetOptions();
        options.ShadowDetail = shadowDetail;
        options.SmoothShadows = smoothShadows;
        core->ApplyGraphicsOptions(options);
    }
};

// Seven lights go in, each with its own x, and that x identifies the survivor behind each draw.
// Four of them leave a light volume and two of those a fog volume as well; with the composite that
// makes seven draws.
TEST_F(C2GBufferVariantTest, WeatherLightsComeBeforeDynamicOnesAndPointsBeforeSpots)
{
    ASSERT_NE(GBuffer().GetSceneTarget(0), nullptr);
    C2PointLight weatherPoint = VariantPoint(1.0f, 100.0f, -2.0f, 0.5f);
    // The scale acts on both radii of this light: its range grows from 100 to 150 and its fog
    // radius from 2 to 3.
    weatherPoint.RangeScale = 1.5f;
    weatherPoint.PositionOffset = D3DXVECTOR3(0.0f, 4.0f, 0.0f);
    weatherPoint.IntensityMultiplier = 3.0f;
    Weather().PointLights.Add(weatherPoint);
    C2PointLight dark = VariantPoint(9.0f, 100.0f, 1.0f, 1.0f); // fog, but no colour: neither volume nor fog
    dark.Diffuse = D3DXVECTOR4(0.001f, 0.0f, 0.0f, 0.0f);
    dark.Specular = D3DXVECTOR4(0.0f, 0.0f, 0.001f, 0.0f);
    Weather().PointLights.Add(dark);
    // Its fog factor of 1 does not save it: without a range it gets no fog volume either, and no
    // row below has x = 8.
    Weather().PointLights.Add(VariantPoint(8.0f, 0.001f, 1.0f, 1.0f)); // no range
    Weather().SpotLights.Add(VariantSpot(3.0f));
    core->GetDynamicLights().AddPointLight(VariantPoint(2.0f, 50.0f, 4.0f, 1.0f));
    core->GetDynamicLights().AddSpotLight(VariantSpot(4.0f));
    C2SpotLight down = VariantSpot(5.0f); // looks along the up axis: no frustum
    down.Direction = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    core->GetDynamicLights().AddSpotLight(down);

    const std::vector<SVariantDraw> draws = LightPass();
    struct Row
    {
        const char* technique;
        const char* name;
        float value;
    };
    // The order is by kind first and by source second: points, spots, then the fog of the points,
    // with the weather's light ahead of the dynamic one in each group. The composite has to be
    // last because it reads what the fog draws wrote.
    const Row rows[] = {
        {"PointLight", "g_vPointLightPos", 1.0f},   {"PointLight", "g_vPointLightPos", 2.0f},
        {"SpotLight", "g_vSpotLightPos", 3.0f},     {"SpotLight", "g_vSpotLightPos", 4.0f},
        {"PointLight_Fog_B", "g_vPointLightPos", 1.0f}, {"PointLight_Fog_A", "g_vPointLightPos", 2.0f},
        {"PrintScene", "", 0.0f},
    };
    // Must stop the test on a mismatch, since the loop below indexes the rows by the number of
    // draws.
    ASSERT_EQ(draws.size(), std::size(rows)) << ::testing::PrintToString(Techniques(draws));
    for (size_t i = 0; i < draws.size(); ++i)
    {
        EXPECT_EQ(draws[i].technique, rows[i].technique) << i;
        if (*rows[i].name)
        {
            EXPECT_EQ(draws[i].Value(rows[i].name)[0], rows[i].value) << i;
        }
    }
    // Dynamic lights last for one pass: rendering empties the set, so a light that should stay
    // visible has to be added again for the next frame.
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
    EXPECT_EQ(core->GetDynamicLights().GetFrameSpotCount(), 0);

    // The weather's point light: a sphere 10 % larger than R = 100 x 1.5 around position + offset.
    const SVariantDraw& point = draws[0];
    EXPECT_EQ(point.Value("g_fPointLightRange")[0], 150.0f);
    EXPECT_FLOAT_EQ(point.Value("g_matWorld[0]")[0], 165.0f);
    EXPECT_EQ(point.Value("g_vPointLightPos"), (std::array<float, 4>{1.0f, 4.0f, 10.0f, 0.0f}));
    // The colour goes through gamma 2.2 and is then multiplied by intensity 2 and multiplier 3,
    // which gives the 6. The w component is passed on as it was, and the specular colour has
    // intensity 1, so its factor is 3.
    EXPECT_FLOAT_EQ(point.Value("g_vPointLightDiffuseColor")[0], std::pow(0.5f, 2.2f) * 6.0f);
    EXPECT_FLOAT_EQ(point.Value("g_vPointLightDiffuseColor")[3], 2.0f);
    EXPECT_FLOAT_EQ(point.Value("g_vPointLightSpecularColor")[1], std::pow(0.5f, 2.2f) * 3.0f);
    // With the depth test off, scene geometry in front of the volume cannot hide the faces that
    // are drawn. This is the same pair of states that a fog volume gets when the eye is inside it.
    EXPECT_EQ(point.State(platform::D3DRS_ZENABLE), 0u);
    EXPECT_EQ(point.State(platform::D3DRS_CULLMODE), platform::D3DCULL_CW);
    EXPECT_EQ(point.State(platform::D3DRS_ALPHABLENDENABLE), 1u);
    // The destination keeps its full weight, so overlapping lights add up instead of replacing
    // each other.
    EXPECT_EQ(point.State(platform::D3DRS_SRCBLEND), platform::D3DBLEND_SRCALPHA);
    EXPECT_EQ(point.State(platform::D3DRS_DESTBLEND), platform::D3DBLEND_ONE);
    EXPECT_EQ(point.State(platform::D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(point.targets[0], View(GBuffer().GetSceneTarget(0)));

    // The spot light: its clip-space box is the light's frustum, so the box's near centre is the light.
    const SVariantDraw& spot = draws[2];
    // A box of six faces with two triangles each.
    EXPECT_EQ(spot.primitives, 12u);
    EXPECT_FLOAT_EQ(spot.Value("g_fSpotLight_CosHalfTheta")[0], std::cos(0.5f));
    // The inner cone is the half angle times the attenuation factor, 0.5 x 0.5 = 0.25. The shader
    // gets the difference of the two cosines, not the inner cosine itself.
    EXPECT_FLOAT_EQ(spot.Value("g_fSpotLight_CosHalfThetaAtten_Sub_CosHalfTheta")[0],
                    std::cos(0.25f) - std::cos(0.5f));
    EXPECT_FLOAT_EQ(spot.Value("g_vSpotLightDiffuseColor")[1], 2.0f); // 1^2.2 x intensity, no multiplier
    // The fog volumes: a negative factor takes "_B" with the radius made positive, no gamma on the colour.
    const SVariantDraw& fogB = draws[4];
    // The factor -2 times the range scale 1.5 is -3, and only its size is used as the radius. The
    // sphere is again drawn 10 % larger, at 3.3.
    EXPECT_EQ(fogB.Value("g_fPointLightRange")[0], 3.0f);
    EXPECT_FLOAT_EQ(fogB.Value("g_matWorld[0]")[0], 3.3f);
    // All four components are multiplied by fog intensity 0.5 x multiplier 3 = 1.5, w included:
    // 0.5 becomes 0.75 and the w of 2 becomes 3.
    EXPECT_EQ(fogB.Value("g_vPointLightDiffuseColor"), (std::array<float, 4>{0.75f, 1.5f, 0.375f, 3.0f}));
    // Fog is collected in a target of its own and reaches the scene only through the composite.
    // The write mask of 7 leaves out alpha.
    EXPECT_EQ(fogB.targets[0], View(GBuffer().GetTargetSlot(C2GBuffer::SLOT_REFLECTION)));
    EXPECT_EQ(fogB.State(platform::D3DRS_COLORWRITEENABLE), 7u);
    // The composite blends the third target over the scene.
    const SVariantDraw& composite = draws.back();
    EXPECT_EQ(composite.targets[0], View(GBuffer().GetSceneTarget(0)));
    EXPECT_EQ(composite.textures.at("g_tScene"), Resource(GBuffer().GetTargetSlot(C2GBuffer::SLOT_REFLECTION)));
    EXPECT_EQ(composite.State(platform::D3DRS_DESTBLEND), platform::D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(composite.State(platform::D3DRS_COLORWRITEENABLE), 15u);
    EXPECT_EQ(composite.State(platform::D3DRS_ZENABLE), 0u);
}

// With both lists cleared first, the spot is the only volume drawn, which the read of the world
// matrix below depends on.
TEST_F(C2GBufferVariantTest, ASpotVolumeIsTheLightsFrustum)
{
    Weather().PointLights.Clear();
    Weather().SpotLights.Clear();
    Weather().SpotLights.Add(VariantSpot(3.0f));
    ASSERT_EQ(Techniques(LightPass()), (std::vector<std::string>{"SpotLight", "PrintScene"}));
    // The clip-space box becomes the frustum: its near centre lies 0.002 x range along the direction, its far
    // centre at the range.
    D3DXMATRIX world;
    // This reads the parameter's current buffer, not a recorded draw, so it holds the last matrix
    // set. It is still the spot's because the composite that follows leaves it alone.
    std::memcpy(&world, device->GetShaderParam("g_matWorld")->m_buffer.data(), sizeof world);
    struct Case
    {
        D3DXVECTOR3 clip;
        D3DXVECTOR3 point;
    };
    // The light stands at x = 3 with range 200, so the near centre is at 3 + 0.002 x 200 = 3.4 and
    // the far centre at 3 + 200 = 203. The y and z of the light are unchanged along the axis.
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}, {3.4f, 0.0f, 50.0f}}, {{0.0f, 0.0f, 1.0f}, {203.0f, 0.0f, 50.0f}}};
    for (const Case& c : cases)
    {
        D3DXVECTOR3 point;
        // The division by w that this call makes is needed: a box turned into a frustum is a
        // perspective mapping, and a plain affine transform would give the wrong points.
        D3DXVec3TransformCoord(&point, &c.clip, &world);
        EXPECT_NEAR(point.x, c.point.x, 1e-2f) << c.clip.z;
        EXPECT_NEAR(point.y, c.point.y, 1e-2f) << c.clip.z;
        EXPECT_NEAR(point.z, c.point.z, 1e-2f) << c.clip.z;
    }
}

TEST_F(C2GBufferVariantTest, AFogVolumeIsSeenFromOutsideFromExactly121PerCentOfItsRadius)
{
    const float radius = 2.0f;
    // 1.21 x 2 = 2.42. The first case tests equality at this value and the second the next smaller
    // float, so the product must round exactly as it does in the pass.
    const float limit = 1.1f * 1.1f * radius;
    struct Case
    {
        float eyeDistance;
        uint32_t depthTest;
        uint32_t cull;
    };
    // At the limit or beyond it the volume is depth tested and its counter-clockwise faces are
    // culled; one float below, the test is off and the culling is reversed.
    const Case cases[] = {
        {limit, 1u, platform::D3DCULL_CCW},
        {std::nextafter(limit, 0.0f), 0u, platform::D3DCULL_CW},
        {100.0f, 1u, platform::D3DCULL_CCW},
    };
    Weather().PointLights.Add(VariantPoint(0.0f, 100.0f, radius, 1.0f));
    for (const Case& c : cases)
    {
        // The light sits at (0, 0, 10), so an eye at the same y and z is exactly eyeDistance away,
        // with no rounding from a square root of mixed terms.
        core->GetCurrentCamera().vEye = D3DXVECTOR3(c.eyeDistance, 0.0f, 10.0f);
        const std::vector<SVariantDraw> draws = LightPass();
        ASSERT_EQ(Techniques(draws), (std::vector<std::string>{"PointLight", "PointLight_Fog_A", "PrintScene"}));
        EXPECT_EQ(draws[1].State(platform::D3DRS_ZENABLE), c.depthTest) << c.eyeDistance;
        EXPECT_EQ(draws[1].State(platform::D3DRS_CULLMODE), c.cull) << c.eyeDistance;
    }
}

// The one remaining light draws a volume but no fog. The composite runs all the same, so it does
// not depend on a fog volume having been drawn.
TEST_F(C2GBufferVariantTest, WithoutLightsTheCompositeStillRunsAndTheStatesComeBack)
{
    Weather().PointLights.Clear();
    Weather().SpotLights.Clear();
    Weather().PointLights.Add(VariantPoint(0.0f, 100.0f, 0.0f, 1.0f)); // fog factor 0: no fog volume
    // Both states are set to values that differ from those the light volumes use, CW culling and
    // no depth writes. A pass that forgot to restore them would show up in the comparison.
    D3D()->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    D3D()->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    const auto before = RenderStates();
    const std::vector<SVariantDraw> draws = LightPass();
    EXPECT_EQ(Techniques(draws), (std::vector<std::string>{"PointLight", "PrintScene"}));
    EXPECT_EQ(RenderStates(), before);
    // The scene target stays bound.
    EXPECT_EQ(D3D()->RenderTarget(0), View(GBuffer().GetSceneTarget(0)));
}

TEST_F(C2GBufferVariantTest, TheMiscTechniqueFollowsTheShadowLevelAndTheFilterIsOptional)
{
    struct Case
    {
        int32_t level;
        bool filter;
        std::vector<std::string> techniques;
    };
    // Levels 3 and 4 share a technique, and the filter adds its two draws at the end without
    // changing the first two.
    const Case cases[] = {
        {0, false, {"GenerateMisc_D", "StencilShadowPlane"}},
        {1, false, {"GenerateMisc_D_S", "StencilShadowPlane"}},
        {3, true, {"GenerateMisc_D_D_D", "StencilShadowPlane", "MiscPostProcessA", "MiscPostProcessB"}},
        {4, false, {"GenerateMisc_D_D_D", "StencilShadowPlane"}},
    };
    Weather().SSAO.Intensity = 0.25f;
    for (const Case& c : cases)
    {
        SetOptions(c.level, c.filter);
        // The targets are fetched for each case after the options are applied, so no pointer from
        // before the change is compared.
        CGFXTexture2D* scene = GBuffer().GetSceneTarget(0);
        CGFXTexture2D* second = GBuffer().GetSceneTarget(1);
        const auto before = RenderStates();
        StartRecord();
        GBuffer().RenderSSAOAndMisc();
        const std::vector<SVariantDraw> draws = Replay();
        ASSERT_EQ(Techniques(draws), c.techniques) << c.level;
        EXPECT_EQ(draws[0].targets[0], View(scene));
        EXPECT_EQ(draws[0].Value("g_fSSAOInt")[0], 0.25f);
        // Writing blue alone keeps the other channels that the first draw has just filled.
        EXPECT_EQ(draws[1].State(platform::D3DRS_COLORWRITEENABLE), platform::D3DCOLORWRITEENABLE_BLUE);
        EXPECT_EQ(draws[1].State(platform::D3DRS_STENCILENABLE), 1u);
        // The comparison looks at the low six stencil bits only, and the zero write mask means
        // that this draw cannot alter the stencil for later passes.
        EXPECT_EQ(draws[1].State(platform::D3DRS_STENCILMASK), 63u);
        EXPECT_EQ(draws[1].State(platform::D3DRS_STENCILWRITEMASK), 0u);
        if (c.filter)
        {
            // The filter goes there and back: the first draw reads the scene target and writes the
            // second, the other one returns the result. An even number of draws is what lets the
            // misc texture end on the scene target.
            EXPECT_EQ(draws[2].targets[0], View(second));
            EXPECT_EQ(draws[2].textures.at("g_tMisc"), Resource(scene));
            EXPECT_EQ(draws[3].targets[0], View(scene));
            EXPECT_EQ(draws[3].textures.at("g_tMisc"), Resource(second));
        }
        // Either way the misc texture ends on the scene target, and the states are as they were.
        EXPECT_EQ(device->GetShaderParam("g_tMisc")->m_texture.Get(), Resource(scene)) << c.level;
        EXPECT_EQ(RenderStates(), before) << c.level;
    }
}

TEST_F(C2GBufferVariantTest, TheSunPassWritesTwoTargetsAndTheCopyBindsTheDepthTarget)
{
    C2DirectLight& sun = Weather().Sun;
    sun.AmbientUp = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 2.0f);    // U = 2
    sun.AmbientBottom = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 0.5f); // B = 0.5
    sun.ShadowedLightFactor = 0.5f;
    sun.Diffuse = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 4.0f);
    sun.AmbientOcclusionGamma = 0.25f;
    sun.LightMapBoost = 3.0f;
    // Both pointers are kept from before the passes because each pass below exchanges the roles of
    // the two targets.
    CGFXTexture2D* scene = GBuffer().GetSceneTarget(0);
    CGFXTexture2D* second = GBuffer().GetSceneTarget(1);
    StartRecord();
    GBuffer().RenderDirectionalLight();
    std::vector<SVariantDraw> draws = Replay();
    ASSERT_EQ(Techniques(draws), std::vector<std::string>{"DirectLight"});
    EXPECT_EQ(draws[0].targets[0], View(second));
    EXPECT_EQ(draws[0].targets[1], View(GBuffer().GetTargetSlot(C2GBuffer::SLOT_REFLECTION)));
    // B' = 0.5 + 1.5 / 6 = 0.75, U' = 2 + (0.75 - 2) / 6; the parameters are 1.5 times those.
    EXPECT_FLOAT_EQ(draws[0].Value("g_vAmbientLightColorBottom")[0], 1.125f);
    // U' is worked out from the already raised B' of 0.75, not from the original 0.5: 2 - 1.25 / 6
    // is about 1.792, whereas the original B would give 1.75.
    EXPECT_FLOAT_EQ(draws[0].Value("g_vAmbientLightColorUp")[0], 1.5f * (2.0f - 1.25f / 6.0f));
    EXPECT_FLOAT_EQ(draws[0].Value("g_fAmbientIntensity")[0], 1.25f);
    EXPECT_FLOAT_EQ(draws[0].Value("g_vDirLightDiffuseColor")[0], 4.0f);
    // The shadowed colour is the lit one times the shadowed light factor: 4 x 0.5 = 2.
    EXPECT_FLOAT_EQ(draws[0].Value("g_vDirLightDiffuseColor_S")[0], 2.0f);
    EXPECT_FLOAT_EQ(draws[0].Value("g_fAmbientOccGamma")[0], 0.75f);
    EXPECT_EQ(draws[0].Value("g_vLightMapBoost"), (std::array<float, 4>{3.0f, 3.0f, 3.0f, 1.0f}));
    // The lit picture becomes the scene target.
    EXPECT_EQ(GBuffer().GetSceneTarget(0), second);
    // The targets are swapped, not copied, so the old scene target is now the second one and is
    // free to be written by the copy that follows.
    EXPECT_EQ(GBuffer().GetSceneTarget(1), scene);

    StartRecord();
    GBuffer().PrintScene();
    draws = Replay();
    ASSERT_EQ(Techniques(draws), std::vector<std::string>{"PrintScene"});
    EXPECT_EQ(draws[0].targets[0], View(scene));
    EXPECT_EQ(draws[0].textures.at("g_tScene"), Resource(second));
    // The copy swaps the roles back and leaves its own bindings in place, with the depth target in
    // the second slot.
    EXPECT_EQ(D3D()->RenderTarget(0), View(scene));
    EXPECT_EQ(D3D()->RenderTarget(1), View(GBuffer().GetDepthTarget()));
    EXPECT_EQ(GBuffer().GetSceneTarget(0), scene);

    // The geometry pass: the four targets (three of them never made), the resolution and the textures.
    StartRecord();
    GBuffer().BeginGeometryPass();
    EXPECT_EQ(D3D()->RenderTarget(0), View(GBuffer().GetDepthTarget()));
    // The depth target moves from slot 1 to slot 0, and slot 1 must be emptied; otherwise the same
    // target would remain bound twice after the copy.
    EXPECT_EQ(D3D()->RenderTarget(1), nullptr);
    EXPECT_EQ(Count(platform::D3DCall::Clear), 1u);
    EXPECT_EQ(device->GetShaderParam("g_tG_Depth")->m_texture.Get(), Resource(GBuffer().GetDepthTarget()));
    // Half a texel in texture coordinates, from the width of the buffer.
    EXPECT_EQ(Param("g_vRTResHalfRecip", 0), 0.5f / static_cast<float>(GBuffer().GetWidth()));
}
