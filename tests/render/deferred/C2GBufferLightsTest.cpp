// The point-light pass: which lights are drawn, their overlap damping (the
// sweep against the all-pairs loop), and the volume each is drawn with.
#include "foundation/C2RandomGenerator.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/PointLightDamping.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/deferred/GBufferPassFixture.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// Lights made here lie at z = 0 with white r, g, b, and the intensity travels in Diffuse.w. Fields
// not set here keep the defaults of C2PointLight, so a test that needs height, an offset or a skip
// flag sets it on the returned copy.
C2PointLight Light(float x, float y, float range, float intensity)
{
    C2PointLight light;
    light.Position = D3DXVECTOR3(x, y, 0.0f);
    light.Range = range;
    light.Diffuse = D3DXVECTOR4(1.0f, 1.0f, 1.0f, intensity);
    return light;
}

// Runs one of the two damping functions over the same lights and returns a factor per light, in
// input order. The functions take an array of pointers, so the pointers refer straight into the
// caller's vector, which stays unchanged and alive for the whole call.
std::vector<float> Factors(const std::vector<C2PointLight>& lights, bool sweep)
{
    std::vector<const C2PointLight*> pointers;
    for (const C2PointLight& light : lights)
        pointers.push_back(&light);
    // The factors start at 1.0, the value that an undamped light is expected to end with.
    std::vector<float> factors(lights.size(), 1.0f);
    if (sweep)
        DampPointLights(pointers.data(), static_cast<int32_t>(pointers.size()), factors.data());
    else
        DampPointLightsAllPairs(pointers.data(), static_cast<int32_t>(pointers.size()), factors.data());
    return factors;
}
} // namespace

TEST(PointLightDamping, NeighboursLoseAFifthWhenTogether)
{
    struct Case
    {
        const char* name;
        std::vector<C2PointLight> lights;
        std::vector<float> factors;
    };
    // The ranges decide who is a neighbour: 400 apart is beyond the summed range of 100 + 100 =
    // 200, so both lights keep 1.0. With two ranges of 0 the sum is 0 and the lights ignore each
    // other even at distance 0. An intensity that is not a number must leave its neighbour at 1.0
    // too, not only itself.
    const Case cases[] = {
        {"one light", {Light(0, 0, 100, 1)}, {1.0f}},
        {"two at one place", {Light(5, 5, 100, 1), Light(5, 5, 100, 1)}, {0.8f, 0.8f}},
        {"400 apart", {Light(0, 0, 100, 1), Light(0, 400, 100, 1)}, {1.0f, 1.0f}},
        {"no summed range", {Light(0, 0, 0, 1), Light(0, 0, 0, 1)}, {1.0f, 1.0f}},
        {"not a number", {Light(0, 0, 100, NAN), Light(0, 0, 100, 1)}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases)
        for (bool sweep : {false, true})
        {
            const std::vector<float> factors = Factors(c.lights, sweep);
            // The sizes must match before the loop below indexes both vectors.
            ASSERT_EQ(factors.size(), c.factors.size());
            for (size_t i = 0; i < factors.size(); ++i)
                EXPECT_FLOAT_EQ(factors[i], c.factors[i]) << c.name << " sweep " << sweep;
        }
}

TEST(PointLightDamping, TheSweepGivesTheAllPairsFactorsBitForBit)
{
    // The fixed seed repeats the same lights from run to run. Another compiler or standard library
    // may still build a different set, as the distribution's algorithm and the evaluation order of
    // the arguments to Light are not fixed by the language. The test does not mind, because both
    // functions get the same vector.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> place(0.0f, 20000.0f);
    std::uniform_real_distribution<float> range(20.0f, 600.0f);
    std::uniform_real_distribution<float> intensity(0.0f, 8.0f);
    std::vector<C2PointLight> lights;
    for (int32_t i = 0; i < 2112; ++i)
    {
        C2PointLight light = Light(place(random), place(random), range(random), intensity(random));
        // The height is spread over 0 to 200 only, against 0 to 20000 in x and y.
        light.Position.z = place(random) * 0.01f;
        lights.push_back(light);
    }
    // Clusters, equal x, and values the sweep cannot place.
    for (int32_t i = 0; i < 40; ++i)
        lights[static_cast<size_t>(i)].Position = D3DXVECTOR3(5000.0f + static_cast<float>(i % 3), 7000.0f, 0.0f);
    // These odd values start at index 100, clear of the 40 clustered lights. The clustered ones
    // take x = 5000, 5001 or 5002 in turn, so 13 or 14 of them share exactly the same x.
    lights[100].Position.x = NAN;
    lights[101].Position.x = INFINITY;
    lights[102].Range = INFINITY;
    lights[103].Range = -50.0f;
    lights[104].Diffuse.w = NAN;
    const std::vector<float> reference = Factors(lights, false);
    const std::vector<float> sweep = Factors(lights, true);
    ASSERT_EQ(reference.size(), sweep.size());
    // A byte comparison is stricter than comparing floats: 0 and -0 count as different, while two
    // factors that are not numbers match if their bits do.
    EXPECT_EQ(std::memcmp(reference.data(), sweep.data(), reference.size() * sizeof(float)), 0);
    // Counting the damped lights keeps the comparison meaningful, since two functions that left
    // everything at 1.0 would agree as well.
    int32_t damped = 0;
    for (float f : reference)
        damped += f < 1.0f;
    EXPECT_GT(damped, 100); // the case damps many lights
}

class C2GBufferLightsTest : public GBufferPassTest
{
protected:
    // Returns a reference, so tests edit the setting in place. They have to do so before
    // LightPass, whose weather update blends the setting in.
    S2WeatherSetting& Weather() { return core->GetWeatherSystem()->GetSetting(0); }
    // A frame to blend the base weather in, then the light pass alone.
    std::vector<SPassDraw> LightPass()
    {
        core->GetWeatherSystem()->Update(16.0f, 1.0f, false);
        // The record is cleared after the weather update, so what is replayed comes from
        // RenderLights alone.
        D3D()->ClearCallRecord();
        GBuffer().RenderLights();
        return Replay();
    }
};

TEST_F(C2GBufferLightsTest, TheWeathersDrawnLightsAndTheDynamicOnesAreDampedTogether)
{
    SetHighShaders(true);
    Weather().PointLights.Add(Light(0, 0, 100, 1));
    C2PointLight skipped = Light(0, 0, 100, 1);
    skipped.SkipFlag = true;
    Weather().PointLights.Add(skipped);
    Weather().PointLights.Add(Light(0, 0, 0.0f, 1)); // not visible
    Weather().Sun.DynamicLightScale = 0.5f;
    C2PointLight dynamic = Light(0, 0, 100, 2); // scaled to 1 before the damping
    // The offset, range scale and intensity multiplier act on the drawn light and not on the
    // damping. The two lights therefore still count as being at one place, although the dynamic
    // one is drawn at x = 10.
    dynamic.PositionOffset = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
    dynamic.RangeScale = 2.0f;
    dynamic.IntensityMultiplier = 3.0f;
    core->GetDynamicLights().AddPointLight(dynamic);
    const std::vector<SPassDraw> draws = LightPass();
    ASSERT_EQ(Techniques(draws), (std::vector<std::string>{"PointLight_Fw", "PointLight_Fw"}));
    // Two lights of intensity 1 at one place: 0.8 each (the skipped one counts for nothing).
    EXPECT_NEAR(draws[0].values.at("g_vPointLightDiffuseColor")[0], 0.8f, 1e-6f);
    // Intensity 2 x 0.5 gives 1, damping makes it 0.8, and the multiplier 3 then gives 2.4.
    EXPECT_NEAR(draws[1].values.at("g_vPointLightDiffuseColor")[0], 3.0f * 0.8f, 1e-5f);
    EXPECT_EQ(draws[1].values.at("g_vPointLightPos")[0], 10.0f);
    EXPECT_EQ(draws[1].values.at("g_fPointLightRange")[0], 200.0f);
    EXPECT_EQ(draws[0].target, View(GBuffer().GetSceneTarget(0)));
    // The pass uses up the frame's dynamic lights, which is why the light has to be added again
    // for the second pass.
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
    // The copies are scaled, never the set's lights: the next frame starts from the light as added.
    core->GetDynamicLights().AddPointLight(dynamic);
    // Read between the two passes, so that the comparison at the end covers the second pass as a
    // whole.
    const uint32_t zWrite = D3D()->GetRenderState(platform::D3DRS_ZWRITEENABLE);
    const uint32_t source = D3D()->GetRenderState(platform::D3DRS_SRCBLEND);
    const uint32_t zEnable = D3D()->GetRenderState(platform::D3DRS_ZENABLE);
    const uint32_t zFunc = D3D()->GetRenderState(platform::D3DRS_ZFUNC);
    const std::vector<SPassDraw> again = LightPass();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(again[1].values.at("g_vPointLightDiffuseColor")[0], 3.0f * 0.8f, 1e-5f);
    // The states the pass found are put back.
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZWRITEENABLE), zWrite);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_SRCBLEND), source);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZENABLE), zEnable);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZFUNC), zFunc);
}

TEST_F(C2GBufferLightsTest, TheVolumeIsTheSphereScaledAroundTheLight)
{
    SetHighShaders(true);
    C2PointLight light = Light(100, 200, 50, 1);
    light.Position.z = 30.0f;
    Weather().PointLights.Add(light);
    core->GetWeatherSystem()->Update(16.0f, 1.0f, false);
    D3D()->ClearCallRecord();
    GBuffer().RenderLights();
    EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive), 1u);
    D3DXMATRIX world;
    std::memcpy(&world, device->GetShaderParam("g_matWorld")->m_buffer.data(), sizeof world);
    // The scale is the range plus a tenth: 50 x 1.1 = 55. The light's position lands unscaled in
    // the fourth row, the translation of a D3DX matrix.
    EXPECT_FLOAT_EQ(world._11, 55.0f);
    EXPECT_FLOAT_EQ(world._33, 55.0f);
    EXPECT_FLOAT_EQ(world._41, 100.0f);
    EXPECT_FLOAT_EQ(world._43, 30.0f);
    // The blend state has to be looked for in the call record. The pass puts back the states it
    // found, so reading the state afterwards would not show it.
    bool blend = false;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == platform::D3DCall::SetRenderState && record.a == platform::D3DRS_SRCBLEND &&
            record.b == platform::D3DBLEND_DESTCOLOR)
            blend = true;
    EXPECT_TRUE(blend);
}

TEST_F(C2GBufferLightsTest, WithHighShadersOffNoLightIsDrawnButTheFrameLightsAreTaken)
{
    SetHighShaders(false);
    Weather().PointLights.Add(Light(0, 0, 100, 1));
    // One light of each dynamic kind is added, so that both frame counts would stay above zero if
    // the pass returned without taking them.
    core->GetDynamicLights().AddPointLight(Light(0, 0, 100, 1));
    core->GetDynamicLights().AddSpotLight(C2SpotLight());
    EXPECT_TRUE(LightPass().empty());
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
    EXPECT_EQ(core->GetDynamicLights().GetFrameSpotCount(), 0);
    // A frame that skips the scene throws them away too.
    core->SetRenderDisabled(true);
    core->GetDynamicLights().AddPointLight(Light(0, 0, 100, 1));
    CGameToGraphicsInterchangeData record;
    core->Frame(16.0f, &record);
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
}
