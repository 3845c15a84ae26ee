// The light and wind emitters: the two-generator scale of the lights, what
// one particle gives the light set or the wind field at an instance, and what
// they refuse (far or non-finite values, the light set's cap, organic physics
// off).
#include "EmitterKindFixture.h"
#include "foundation/C2RandomGenerator.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterWind.h"

#include <cmath>

namespace
{

// Each builder adds one data node and then makes the runtime emitter from its id, so the nodes it
// refers to must already exist. The tests put particles straight into an emitter's list where
// births don't matter, call PrepareRender, and read the result from the core's shared light set or
// wind field. Both collect across calls, so a count covers everything sent since the last clear.
class LightWindEmitterTest : public EmitterKindTest
{
protected:
    CEmitterLight* Light(uint32_t first, uint32_t second = 0, bool two = false)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterLightData>(PSNODE_EMITTER_LIGHT, id);
        data.m_nGeneratorId = first;
        data.m_nSecondGeneratorId = second;
        data.m_bTwoGenerators = two;
        // Equal bounds leave the lifetime no range, so a random draw cannot change it.
        data.m_fMinLifetime = data.m_fMaxLifetime = 1000.0f;
        data.m_nMaxParticles = 10;
        data.m_nParticlesPerStep = 1;
        return Make<CEmitterLight>(id);
    }
    CEmitterWind* Wind()
    {
        uint32_t id = 0;
        AddNode<CEmitterWindData>(PSNODE_EMITTER_WIND, id).m_nGeneratorId = generatorId;
        return Make<CEmitterWind>(id);
    }
    static SPSInstance Scaled(float scale)
    {
        SPSInstance instance;
        D3DXMatrixScaling(&instance.mWorld, scale, scale, scale);
        return instance;
    }
};

} // namespace

TEST_F(LightWindEmitterTest, TwoGeneratorsScaleTheRateByTheirDistance)
{
    const uint32_t origin = AddDot(D3DXVECTOR3(0, 0, 0));
    struct Case
    {
        float distance;
        float scale;
    };
    // The scale is a hundredth of the distance, held to 1000. So 500 gives 5, 200000 would give
    // 2000 and is cut to 1000, and two generators at one point give 0, which stops births
    // altogether.
    const Case cases[] = {{500.0f, 5.0f}, {200000.0f, 1000.0f}, {0.0f, 0.0f}};
    // Every generator exists before the runtime objects are built.
    std::vector<uint32_t> ends;
    for (const Case& c : cases)
        ends.push_back(AddDot(D3DXVECTOR3(c.distance, 0, 0)));
    std::vector<std::pair<CEmitterLight*, float>> lights;
    for (size_t i = 0; i < std::size(cases); ++i)
        lights.emplace_back(Light(origin, ends[i], true), cases[i].scale);
    for (auto& [light, scale] : lights)
    {
        light->Start();
        // The rate is per millisecond, so 0.001 over the 1000 ms step is one birth before scaling.
        light->m_fSpawnRate = 0.001f;
        Step(*light, 1000.0f);
        EXPECT_FLOAT_EQ(light->GetLastScale(), scale);
        // Rate 1 a second times q, plus the first frame's step, up to 10 q.
        const uint32_t expected = scale == 0.0f ? 0u : static_cast<uint32_t>(std::min(scale + 1.0f, 10.0f * scale));
        // Scale 5 expects min(6, 50) = 6 and scale 1000 expects min(1001, 10000) = 1001. The
        // second is far above the node's limit of 10, so the limit has to grow with the scale as
        // the rate does.
        EXPECT_EQ(light->GetParticles().GetCount(), expected) << scale;
    }
}

TEST_F(LightWindEmitterTest, LightTakesTheInstanceScaleButNotForTheFallOff)
{
    CEmitterLight* light = Light(generatorId);
    SLightParticle* p = light->GetParticles().Add(new SLightParticle());
    p->vPosition = D3DXVECTOR3(1, 2, 3);
    p->vColor = D3DXVECTOR4(1.0f, 0.5f, 0.25f, 0.8f);
    SPSInstance instance = Scaled(2.0f);
    // The fade reaches only the alpha: 0.8 * 0.5 = 0.4 in both diffuse and specular, while the
    // green channel stays at 0.5.
    instance.fFadeFactor = 0.5f;
    light->PrepareRender(instance);
    A2Array<C2PointLight> lights;
    core->GetDynamicLights().CollectPointLights(lights);
    ASSERT_EQ(lights.GetCount(), 1);
    // Range and position double with the instance. The attenuation below keeps the particle's own
    // value, since scaling it too would change the fall-off twice.
    EXPECT_FLOAT_EQ(lights[0].Range, 20.0f);
    EXPECT_FLOAT_EQ(lights[0].Attenuation, 0.3f);
    EXPECT_FLOAT_EQ(lights[0].Position.x, 2.0f);
    EXPECT_FLOAT_EQ(lights[0].Diffuse.y, 0.5f);
    EXPECT_FLOAT_EQ(lights[0].Diffuse.w, 0.4f);
    EXPECT_FLOAT_EQ(lights[0].Specular.w, 0.4f);
}

TEST_F(LightWindEmitterTest, FarOrNonFiniteLightsAreDroppedAndTheSetKeepsItsCap)
{
    CEmitterLight* light = Light(generatorId);
    SLightParticle* far = light->GetParticles().Add(new SLightParticle());
    far->vPosition = D3DXVECTOR3(1000000.0f, 0, 0);
    SLightParticle* nan = light->GetParticles().Add(new SLightParticle());
    nan->fRange = NAN;
    SPSInstance instance;
    light->PrepareRender(instance);
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);

    // The two refused particles go first, so every particle offered from here on is one the set
    // accepts while it has room.
    light->GetParticles().Clear();
    for (int32_t i = 0; i < 100; ++i)
        light->GetParticles().Add(new SLightParticle());
    C2RandomGenerator* random = core->GetRandomGenerator();
    // Preparing lights must not draw from the graphics random stream, even when lights are turned
    // away at the cap. Without a generator there is no position to compare and the check is
    // skipped.
    const uint32_t before = random ? random->GetPosition(RG_GFX) : 0;
    // 21 passes of 100 particles offer 2100 lights with no clear in between, enough to run into
    // the cap.
    for (int32_t frame = 0; frame < 21; ++frame)
        light->PrepareRender(instance);
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), CDynamicLightSet::kMaxFrameLights);
    if (random)
    {
        EXPECT_EQ(random->GetPosition(RG_GFX), before);
    }
}

TEST_F(LightWindEmitterTest, WindSplatFollowsTheMovementOnTheGround)
{
    CEmitterWind* wind = Wind();
    SWindParticle* p = wind->GetParticles().Add(new SWindParticle());
    p->vPrevPosition = D3DXVECTOR3(0, 0, 0);
    p->vPosition = D3DXVECTOR3(1, 2, 5);
    p->fSoftness = 3.0f;
    p->vSize = D3DXVECTOR3(4, 1, 1);
    p->vColor = D3DXVECTOR4(0.25f, 1.0f, 1.0f, 0.75f);
    SWindParticle* up = wind->GetParticles().Add(new SWindParticle());
    up->vPosition = D3DXVECTOR3(0, 0, 9);
    up->fSoftness = 1.0f;
    SWindParticle* nan = wind->GetParticles().Add(new SWindParticle());
    nan->vSize.x = NAN;
    D3DXMATRIX twice;
    D3DXMatrixScaling(&twice, 2.0f, 2.0f, 2.0f);
    CWindField::SWindSplat splat;
    ASSERT_TRUE(CEmitterWind::MakeSplat(*p, twice, 2.0f, splat));
    // The movement (1, 2, 5) loses its height, then takes the softness 3 and the scale 2: 1 * 3 *
    // 2 = 6 and 2 * 3 * 2 = 12. The size is 4 * 2 = 8, the power is the colour's alpha and the
    // burn is its red.
    EXPECT_FLOAT_EQ(splat.Impulse.x, 6.0f);
    EXPECT_FLOAT_EQ(splat.Impulse.y, 12.0f);
    EXPECT_FLOAT_EQ(splat.Size, 8.0f);
    EXPECT_FLOAT_EQ(splat.Power, 0.75f);
    EXPECT_FLOAT_EQ(splat.Burn, 0.25f);
    ASSERT_TRUE(CEmitterWind::MakeSplat(*up, twice, 2.0f, splat));
    EXPECT_EQ(splat.Impulse, D3DXVECTOR2(0.0f, 0.0f)); // straight up gives no impulse
    EXPECT_FALSE(CEmitterWind::MakeSplat(*nan, twice, 2.0f, splat));

    SPSInstance instance = Scaled(2.0f);
    CWindField& field = core->GetWindField();
    field.ClearSplats();
    wind->PrepareRender(instance);
    // The particle moving straight up still counts: a zero impulse is a valid splat.
    EXPECT_EQ(field.GetSplatCount(), 2); // the NaN size gives none
    field.ClearSplats();
    // Organic physics off: nothing steps the field, so nothing is queued.
    COptionParams options = core->GetOptions();
    options.OrganicPhysics = false;
    core->ApplyGraphicsOptions(options);
    wind->PrepareRender(instance);
    EXPECT_EQ(field.GetSplatCount(), 0);
}
