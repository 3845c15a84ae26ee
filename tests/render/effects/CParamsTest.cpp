// Parameter sets: the sampling rule, the working cursor and jitter, the
// standard effects and the set a phase picks.
#include "EffectTableFixture.h"
#include "TestEmitter.h"
#include "render/effects/CEffect.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/CParamsData.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using ParamsTest = EffectTableTest;

D3DXMATRIX ParamIdentity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Gives every sample the same value, so the result of a parameter does not depend on the
// particle's age.
template <class Table, class Entry> void FillTable(Table& table, const Entry& value)
{
    for (uint32_t i = 0; i < table.count; ++i)
        table.samples[i] = value;
}

} // namespace

TEST(ParamSampling, ClampsAtBothEndsAndBlendsBetween)
{
    // Each sample equals its index, so a result reads directly as a position in the table: 0.5 x
    // 127 = 63.5, and 1.5 is held at the last index, 127.
    S2FloatTable ramp(128);
    for (uint32_t i = 0; i < 128; ++i)
        ramp.samples[i] = static_cast<float>(i);
    // The stored range plays no part in the parameters' reading.
    ramp.rangeStart = 0.5f;
    ramp.rangeLength = 4.0f;
    struct Case
    {
        float t, expected;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 63.5f}, {0.99999f, 126.99873f}, {1.5f, 127.0f}, {-3.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(SampleParamTable(ramp, c.t), c.expected, 1e-4f) << c.t;

    // One sample has no neighbour to blend with and is returned for any age; an empty table yields
    // 0 instead of reading a sample.
    S2FloatTable one;
    one.count = 1;
    one.samples[0] = 9.0f;
    EXPECT_EQ(SampleParamTable(one, 0.7f), 9.0f);
    one.count = 0;
    EXPECT_EQ(SampleParamTable(one, 0.7f), 0.0f);
}

// Two equal velocity parameters in one set must both act, each with its own random direction. The
// directions come from the manager's table at the particle's working cursor, so resetting the
// cursor reproduces the same jitter in the next frame.
TEST_F(ParamsTest, VelocityTwiceMovesTwiceWithTheSameJitterEveryFrame)
{
    CParamsData data(nullptr);
    for (int32_t n = 0; n < 2; ++n)
    {
        auto* velocity = new CParamVelocity();
        FillTable(velocity->m_Value, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        FillTable(velocity->m_Jitter, D3DXVECTOR3(0.0f, 0.0f, 2.0f));
        data.m_Params.Add(velocity);
    }
    CParams params(nullptr);
    params.Init(data);
    ASSERT_EQ(params.GetParams().GetCount(), 2);
    // The runtime set points at the parameters of the description, so `data` has to stay alive as
    // long as `params` is used.
    EXPECT_EQ(params.GetParams()[0], data.m_Params[0]); // shared, not copied
    // Fixes the two table entries that the parameters will read, at cursors 100 and 101, so that
    // the step can be worked out by hand.
    tables.manager->SetRandomDirection(100, D3DXVECTOR3(0.0f, 0.0f, 0.25f));
    tables.manager->SetRandomDirection(101, D3DXVECTOR3(0.0f, 0.0f, -0.5f));
    SParamContext context;
    context.fDt = 10.0f;
    const D3DXMATRIX birth = ParamIdentity();
    D3DXVECTOR3 lastStep;
    SParamParticle particle;
    // The particle holds only a pointer to its birth matrix, which must therefore outlive the
    // calls to `Apply`.
    particle.pBirth = &birth;
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        const D3DXVECTOR3 before = particle.vPosition;
        particle.nWorkingCursor = 100; // restarted from the birth cursor every frame
        params.Apply(particle, context);
        const D3DXVECTOR3 step = particle.vPosition - before;
        // (1 + 0) x 10 + (1 + 0) x 10 in x; (2 x 0.25 - 2 x 0.5) x 10 in z.
        EXPECT_FLOAT_EQ(step.x, 20.0f);
        EXPECT_FLOAT_EQ(step.z, -5.0f);
        if (frame == 1)
        {
            // The comparison is exact on purpose: with the same cursor and the same table the step
            // has to repeat to the bit, not just closely.
            EXPECT_EQ(step, lastStep);
        }
        lastStep = step;
        // Each velocity takes one direction and moves the cursor by one. If the first did not
        // advance it, both would read entry 100 and the z step would be 10 instead of -5.
        EXPECT_EQ(particle.nWorkingCursor, 102);
    }
}

// The size factor scales all three axes, while the alpha factor reaches only the fourth colour
// component: 0.5 x 1.3 = 0.65, with y still 0.5. The cursor runs on through the three calls, so
// its values add up.
TEST_F(ParamsTest, SizeTakesTheLowDetailFactorAndColourItsAlphaFactor)
{
    CParamSize size;
    FillTable(size.m_Size, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    CParamColor color;
    FillTable(color.m_Color, D3DXVECTOR4(1.0f, 0.5f, 0.25f, 0.5f));
    SParamContext context;
    context.fSizeFactor = 1.2f;
    context.fAlphaFactor = 1.3f;
    SParamParticle particle;
    CParams::ApplyParam(size, particle, context);
    EXPECT_FLOAT_EQ(particle.vSize.x, 1.2f);
    EXPECT_FLOAT_EQ(particle.vSize.y, 1.2f);
    EXPECT_FLOAT_EQ(particle.vSize.z, 1.2f);
    EXPECT_EQ(particle.nWorkingCursor, 3); // three fractions without the uniform flag
    CParams::ApplyParam(color, particle, context);
    EXPECT_FLOAT_EQ(particle.vColor.y, 0.5f);
    EXPECT_FLOAT_EQ(particle.vColor.w, 0.65f);
    // Colour draws one fraction for each of its four components: 3 + 4 = 7.
    EXPECT_EQ(particle.nWorkingCursor, 7);
    color.m_bUniform = true;
    CParams::ApplyParam(color, particle, context);
    // With the uniform flag a single fraction serves all components, so the cursor moves by one.
    EXPECT_EQ(particle.nWorkingCursor, 8);

    // Without a render core "HighEffects" counts as on: no compensation.
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter emitter(&system);
    emitter.m_fLowSizeFactor = 1.2f;
    // The emitter asks for 1.2, yet both factors come out as 1, the neutral value.
    const SParamContext fromEmitter = SParamContext::ForEmitter(emitter, true);
    EXPECT_EQ(fromEmitter.fSizeFactor, 1.0f);
    EXPECT_EQ(fromEmitter.fAlphaFactor, 1.0f);
}

// A rate of 1 over a step of 100 turns the particle by about 0.318 radians, or 18.2 degrees. The
// distance from the axis stays 10: x is 10 x cos 0.318 = 9.498 and y is 10 x sin 0.318 = 3.130.
TEST_F(ParamsTest, RotateAroundAxisTurnsThePositionByTheRate)
{
    CParamRotateAroundAxis rotate;
    FillTable(rotate.m_Rate, D3DXVECTOR2(1.0f, 1.0f));
    FillTable(rotate.m_Axis, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    SParamContext context;
    context.fDt = 100.0f;
    const D3DXMATRIX birth = ParamIdentity();
    SParamParticle particle;
    particle.pBirth = &birth;
    particle.vPosition = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
    CParams::ApplyParam(rotate, particle, context);
    EXPECT_NEAR(particle.vPosition.x, 9.4977f, 1e-4f);
    EXPECT_NEAR(particle.vPosition.y, 3.1296f, 1e-4f);
    EXPECT_NEAR(particle.vPosition.z, 0.0f, 1e-5f);
}

TEST_F(ParamsTest, HaloDeflectorBouncesOnlyWhatWouldPassBelowTheGround)
{
    CQuadNetBuilder builder;
    auto& sub = builder.AddSubNet({-100.0f, -100.0f}, {100.0f, 100.0f}, 3, 3);
    // Every height is 5, so the ground reads the same wherever the particle stands.
    for (float& height : sub.heights)
        height = 5.0f;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    CParamHaloDeflector halo;
    FillTable(halo.m_Table, D3DXVECTOR2(0.5f, 0.5f)); // bounce, friction
    SParamContext context;
    context.pQuadNet = net.get();
    struct Case
    {
        D3DXVECTOR3 position, velocity, expectedPosition, expectedVelocity;
    };
    // The first particle is too high to reach the ground and stays untouched. The second starts at
    // 5.5 and falls, so it is set on the ground at 5, its fall of -1 becomes a rise of 1 x 0.5,
    // and its sideways speed drops from 2 to 2 x 0.5 = 1.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, -1}, {0, 0, 10}, {0, 0, -1}},
        {{0, 0, 5.5f}, {2, 0, -1}, {0, 0, 5}, {1, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SParamParticle particle;
        particle.vPosition = c.position;
        particle.vVelocity = c.velocity;
        CParams::ApplyParam(halo, particle, context);
        EXPECT_EQ(particle.vPosition, c.expectedPosition);
        EXPECT_EQ(particle.vVelocity, c.expectedVelocity);
    }
    // Without a quad net nothing happens.
    SParamParticle particle;
    // This height lies far below the ground used above, so a deflector that assumed some default
    // ground would be likely to move it.
    particle.vPosition = D3DXVECTOR3(0.0f, 0.0f, -50.0f);
    CParams::ApplyParam(halo, particle, SParamContext());
    EXPECT_EQ(particle.vPosition.z, -50.0f);
}

// A force of 1 over a step of 2 adds a velocity of 2 along x. The birth frame is a quarter turn
// about z, which carries x onto y, so the velocity ends up along y. That happens only when the
// simulation is in world space and the parameter follows the birth frame; the other three
// combinations leave it along x.
TEST_F(ParamsTest, WorldSpaceResultsFollowTheBirthFrameWhenFlagged)
{
    CParamForce force;
    FillTable(force.m_Value, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    D3DXMATRIX birth;
    D3DXMatrixRotationZ(&birth, 3.14159265f / 2.0f);
    birth._41 = 100.0f; // a translation does not move directions
    SParamContext context;
    context.fDt = 2.0f;
    for (const bool worldSpace : {false, true})
        for (const bool follow : {false, true})
        {
            force.m_bFollowBirthFrame = follow;
            context.bWorldSpace = worldSpace;
            SParamParticle particle;
            particle.pBirth = &birth;
            CParams::ApplyParam(force, particle, context);
            const bool turned = worldSpace && follow;
            EXPECT_NEAR(particle.vVelocity.x, turned ? 0.0f : 2.0f, 1e-5f);
            EXPECT_NEAR(particle.vVelocity.y, turned ? 2.0f : 0.0f, 1e-5f);
        }
}

TEST_F(ParamsTest, NoiseDrawsFourFractionsPerAxisAndTargetsNeedASecondGenerator)
{
    CParamNoise noise;
    FillTable(noise.m_Table, D3DXVECTOR2(1.0f, 2.0f));
    SParamContext context;
    context.fNoiseStep = 0.03f * 16.0f;
    SParamParticle particle;
    CParams::ApplyParam(noise, particle, context);
    // Three axes with four fractions each move the cursor by 12.
    EXPECT_EQ(particle.nWorkingCursor, 12);
    EXPECT_NE(particle.vPosition, D3DXVECTOR3(0.0f, 0.0f, 0.0f));

    CParamTargetVelocity target;
    FillTable(target.m_Table, 1.0f);
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter emitter(&system);
    // The table value and the time step are both non-zero, so the particle stays at the origin
    // because there is no target, not because its speed is zero.
    emitter.m_nSecondGeneratorId = 55; // names nothing
    context.pEmitter = &emitter;
    context.fDt = 10.0f;
    SParamParticle still;
    CParams::ApplyParam(target, still, context);
    EXPECT_EQ(still.vPosition, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

TEST_F(ParamsTest, SplineAlignedWritesTheAgesAndUploadsItsPath)
{
    CParamSplineAlign spline;
    for (uint32_t i = 0; i < spline.m_Path.count; ++i)
        spline.m_Path.samples[i] = D3DXVECTOR4(static_cast<float>(i), 0.0f, 0.0f, 7.0f);
    SParamParticle particle;
    particle.fPrevRelativeAge = 0.25f;
    particle.fRelativeAge = 0.5f;
    CParams::ApplyParam(spline, particle, SParamContext());
    // The path is read at the previous age, not the current one: 0.25 x 127 = 31.75, where 0.5
    // would give 63.5. The two ages themselves go into the x and y of the spawn position.
    EXPECT_NEAR(particle.vPosition.x, 31.75f, 1e-4f);
    EXPECT_EQ(particle.vSpawnPosition, D3DXVECTOR3(0.25f, 0.5f, 0.0f));

    // Loading and scaling each upload the table into the next slot of the ring.
    C2Archive archive;
    // The version is set before anything is written, because the layout of a record depends on it,
    // and the load reads back by the same one.
    archive.SetVersion(721);
    spline.Serialize(archive);
    archive.RewindForLoad();
    CParamSplineAlign loaded;
    const int32_t before = loaded.m_Ring.nCurrentSlot;
    ASSERT_TRUE(loaded.Serialize(archive));
    // The slot number wraps at the end of the ring, hence the modulo. The start value is taken
    // after construction, so uploads made by the constructor do not count.
    EXPECT_EQ(loaded.m_Ring.nCurrentSlot, (before + 1) % S2TextureRing::kSlotCount);
    loaded.Scale(2.0f);
    EXPECT_EQ(loaded.m_Ring.nCurrentSlot, (before + 2) % S2TextureRing::kSlotCount);
}

TEST_F(ParamsTest, TheSystemsPhasePicksTheSetElsePhaseZeroElseNone)
{
    CEffect effect;
    const uint32_t first = effect.AddNode(PSNODE_PARAMS);
    const uint32_t second = effect.AddNode(PSNODE_PARAMS);
    // The emitter's choice is compared with the effect's runtime sets, so these are created before
    // any lookup.
    effect.CreateRuntimeObjects();
    CParticleSystem system(&effect);
    CTestEmitter emitter(&system);
    EXPECT_EQ(emitter.FindCurrentParams(), nullptr);
    emitter.m_ParamsIds[0] = first;
    emitter.m_ParamsIds[1] = second;
    // No node has this id, so phase 2 must fall back to the set of phase 0 in the last case.
    emitter.m_ParamsIds[2] = 999;
    struct Case
    {
        int32_t phase;
        uint32_t expected;
    };
    for (const Case& c : {Case{0, first}, Case{1, second}, Case{2, first}})
    {
        system.SetPhase(c.phase);
        EXPECT_EQ(emitter.FindCurrentParams(), effect.GetParameterSets().FindValue(c.expected)) << c.phase;
    }
}
