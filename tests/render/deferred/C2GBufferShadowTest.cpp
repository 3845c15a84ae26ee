// The sun's shadow cascades: maps per quality level, the cascade's shadow
// view and its parameters, and a whole-level map drawn once.
#include "render/deferred/C2ShadowMap.h"
#include "render/deferred/SShadowCascadeSet.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "tests/render/deferred/GBufferPassFixture.h"

#include <cstring>

namespace
{
// Builds the set that the tests share. Cascade 0 covers the view depth from afValues[1] = 0 to
// afValues[2] = 270, and the bias expected for it is 0.00001. The copy needs afValues to hold at
// least nine floats.
SShadowCascadeSet FixedSet()
{
    SShadowCascadeSet set;
    const float values[9] = {0.0f, 0.0f, 270.0f, 4500.0f, 21000.0f, 0.00001f, 0.00001f, 0.00001f, 1.0f};
    std::memcpy(set.afValues, values, sizeof values);
    return set;
}

class C2GBufferShadowTest : public GBufferPassTest
{
protected:
    // BeginShadowCascade takes the cascade and its mode from this shared state and not from
    // arguments, so a test calls this first. The values stay until they are set again.
    void Cascade(int32_t cascade, int32_t mode)
    {
        RenderShared().nShadowCascade = cascade;
        RenderShared().nShadowCascadeMode = mode;
    }
    // Copies the raw bytes of a shader parameter, so the name must exist and its buffer must hold
    // a full matrix of 16 floats.
    D3DXMATRIX Matrix(const char* name) const
    {
        D3DXMATRIX m;
        std::memcpy(&m, device->GetShaderParam(name)->m_buffer.data(), sizeof m);
        return m;
    }
};
} // namespace

TEST(ShadowQuality, TheTableHasNoWholeLevelCascadeAndATechniquePerLevel)
{
    // Levels 0 to 4 are the whole table. Level 5 lies just past it and must give 0 instead of
    // reading beyond the end.
    for (int32_t level = 0; level < 5; ++level)
        EXPECT_FALSE(ShadowQualityHasMode1(level)) << level;
    EXPECT_EQ(GetShadowQualityTechnique(0), HashNameA("GenerateMisc_D"));
    EXPECT_EQ(GetShadowQualityTechnique(2), HashNameA("GenerateMisc_D_S"));
    EXPECT_EQ(GetShadowQualityTechnique(4), HashNameA("GenerateMisc_D_D_D"));
    EXPECT_EQ(GetShadowQualityTechnique(5), 0u);
}

TEST_F(C2GBufferShadowTest, TheDetailLevelMakesTheMapsAndTheDepthSurface)
{
    struct Case
    {
        int32_t detail;
        uint32_t size; // 0: none
    };
    // The second case runs on what the first one left, so maps must also appear when a detail
    // level without any came before.
    for (const Case& c : {Case{0, 0}, Case{3, 2048}})
    {
        ASSERT_EQ(GBuffer().CreateShadowMaps(c.detail), 0);
        CGFXTexture2D* map = GBuffer().GetShadowMap(0);
        EXPECT_EQ(map != nullptr, c.size != 0) << c.detail;
        if (map)
        {
            EXPECT_EQ(map->GetFormat(), platform::D3DFMT_R32F);
            EXPECT_EQ(map->GetTexture()->GetWidth(), c.size);
            // The depth surface has to match the map's size, because Direct3D 9 does not accept a
            // depth-stencil smaller than the render target it is used with.
            EXPECT_EQ(GBuffer().GetShadowDepthSurface()->GetSurface()->GetWidth(), c.size);
            EXPECT_EQ(GBuffer().GetShadowDepthSurface()->GetFormat(), platform::D3DFMT_D24S8);
        }
        else
            EXPECT_EQ(GBuffer().GetShadowDepthSurface(), nullptr);
        EXPECT_EQ(GBuffer().GetShadowMap(1), nullptr);
        EXPECT_EQ(GBuffer().GetShadowMap(2), nullptr);
    }
}

TEST_F(C2GBufferShadowTest, TheCascadeFollowsTheCameraSliceOfTheFixedSet)
{
    ASSERT_EQ(GBuffer().CreateShadowMaps(3), 0);
    S2CameraParams& camera = core->GetCurrentCamera();
    camera.vEye = D3DXVECTOR3(0.0f, -500.0f, 400.0f);
    camera.DeriveView(0.0f, 0.0f, 64.0f, 32.0f);
    // The fractions below rest on this far plane: 270 / 80000 = 0.003375.
    ASSERT_EQ(camera.fFarPlane, 80000.0f);
    core->GetWeatherSystem()->Update(16.0f, 1.0f, false);
    const SShadowCascadeSet set = FixedSet();
    Cascade(0, 0);
    GBuffer().SetupSunShadowView(0, set);
    // The slice 0 .. 270 of the view depth: fractions 0 and 0.003375.
    S2ShadowView expected;
    expected.fNearFraction = 0.0f;
    expected.fFarFraction = 0.003375f;
    expected.fDepthBias = 0.00001f;
    expected.nMapWidth = expected.nMapHeight = 2048;
    // The expected view comes from ComputeShadowView itself. The test thus checks the fractions,
    // bias and map size given to it and where the result ends up, not the matrix arithmetic. The
    // call also fills in the radius and the right vector compared further down.
    ASSERT_TRUE(core->GetCurrentWeatherSetting()->Sun.ComputeShadowView(expected, camera));
    EXPECT_EQ(std::memcmp(GBuffer().GetShadowMatrix(0), &expected.mViewProjection, sizeof(D3DXMATRIX)), 0);

    // Cleared here so that the clears counted at the end belong to BeginShadowCascade alone.
    D3D()->ClearCallRecord();
    ASSERT_TRUE(GBuffer().BeginShadowCascade(set));
    const D3DXMATRIX first = Matrix("g_matShadow1");
    const D3DXMATRIX shared = Matrix("g_matShadow");
    EXPECT_EQ(std::memcmp(&first, &expected.mViewProjection, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&shared, &expected.mViewProjection, sizeof(D3DXMATRIX)), 0);
    // The blur is one texel divided by the cascade's sphere radius, so a larger cascade gets a
    // smaller value.
    EXPECT_FLOAT_EQ(Value("g_fShadowBlurAmount1")[0], 1.0f / (2048.0f * expected.fSphereRadius));
    EXPECT_EQ(Value("g_fShadowSphereRad1")[0], expected.fSphereRadius);
    EXPECT_EQ(Value("g_fShadowMapRes1")[1], 2048.0f);
    EXPECT_EQ(Value("g_fShadowBias1")[0], 0.00001f);
    EXPECT_EQ(Value("g_vShadowRight")[0], expected.vRight.x);
    EXPECT_EQ(D3D()->RenderTarget(0), View(GBuffer().GetShadowMap(0)));
    EXPECT_EQ(D3D()->GetViewport().Width, 2048u);
    // The casters are drawn with the map's own depth-stencil, and the pass
    // starts from a cleared map: a refused clear would keep earlier frames' casters.
    ASSERT_NE(GBuffer().GetShadowDepthSurface(), nullptr);
    EXPECT_EQ(D3D()->DepthStencil(), GBuffer().GetShadowDepthSurface()->GetSurface());
    int32_t clears = 0;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == platform::D3DCall::Clear)
        {
            ++clears;
            EXPECT_EQ(record.result, platform::D3D_OK);
            EXPECT_EQ(record.object, View(GBuffer().GetShadowMap(0)));
        }
    EXPECT_EQ(clears, 1);
}

TEST_F(C2GBufferShadowTest, NoCascadeIsDrawnWithoutASunOrWithAnEmptySlice)
{
    ASSERT_EQ(GBuffer().CreateShadowMaps(1), 0);
    // The weather is updated first, as in the other cascade tests, so that the refusals below come
    // from the slice and the missing map.
    core->GetWeatherSystem()->Update(16.0f, 1.0f, false);
    SShadowCascadeSet empty = FixedSet();
    empty.afValues[2] = 0.0f; // near = far: nothing to cover
    Cascade(0, 0);
    EXPECT_FALSE(GBuffer().BeginShadowCascade(empty));
    Cascade(1, 2); // a cascade without a map
    EXPECT_FALSE(GBuffer().BeginShadowCascade(FixedSet()));
}

TEST_F(C2GBufferShadowTest, AWholeLevelMapIsDrawnOnceUntilInvalidatedOrReset)
{
    ASSERT_EQ(GBuffer().CreateShadowMaps(1), 0);
    core->GetWeatherSystem()->Update(16.0f, 1.0f, false);
    const SShadowCascadeSet set = FixedSet();
    struct Step
    {
        const char* name;
        int action; // 0 none, 1 invalidate, 2 device reset
        bool drawn;
    };
    // The steps depend on their order: each starts from the map state the one before it left. The
    // undrawn steps show that a drawn map is kept, the others that invalidating it or resetting
    // the device makes it due again, once.
    const Step steps[] = {
        {"first", 0, true}, {"second", 0, false}, {"invalidated", 1, true}, {"after it", 0, false}, {"reset", 2, true}};
    for (const Step& step : steps)
    {
        if (step.action == 1)
            GBuffer().InvalidateShadowMaps();
        if (step.action == 2)
            GBuffer().GetShadowMapObject(0)->OnResetDevice();
        // Mode 1 selects the whole-level map. In mode 0, used for the camera slices above, the
        // blur depends on the sphere radius.
        Cascade(0, 1);
        EXPECT_EQ(GBuffer().BeginShadowCascade(set), step.drawn) << step.name;
        // Binding is done in the undrawn steps too, since a kept map still needs its parameters
        // set for the lighting that reads it.
        GBuffer().BindShadowMap();
        // The whole-level blur takes no radius.
        EXPECT_FLOAT_EQ(Value("g_fShadowBlurAmount1")[0], 1.0f / 512.0f) << step.name;
    }
}
