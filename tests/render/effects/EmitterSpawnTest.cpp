// What the emitter kinds share in their updates: the emitter velocity, the
// spawn count, the standard birth, the factory table and the marker.
#include "EffectTableFixture.h"
#include "TestEmitter.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CGeneratorKindData.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

// Calls the update steps of one emitter by hand, without a full Update, to check the numbers each
// step leaves behind. UpdateTiming decides whether the emitter spawns, UpdateVelocity turns the
// change in transforms into a displacement and a velocity, ComputeSpawnCount turns time and
// movement into a number of births, and BirthParticle fills in one of them. Each step reads
// members set by the earlier ones, so the tests either call them in that order or write those
// members directly. A second fixture with a render core checks the debug marker.
class EmitterSpawnTest : public EffectTableTest
{
protected:
    EmitterSpawnTest() : system(&effect), emitter(&system)
    {
        CEmitterLightData data(nullptr);
        emitter.InitFromData(data);
    }

    // Moves the emitter's local and world translation by (x, 0, 0) in one frame.
    void Move(float x)
    {
        // Saving first makes x the displacement of this frame alone, however far earlier calls
        // moved the emitter.
        emitter.SavePreviousTransforms();
        emitter.m_mLocal._41 += x;
        emitter.m_mWorld._41 += x;
    }

    // Declared in order of dependence: the system is built on the effect and the emitter on the
    // system, and they are destroyed in reverse.
    CEffect effect;
    CParticleSystem system;
    CTestEmitter emitter;
};

} // namespace

TEST_F(EmitterSpawnTest, FirstFrameAfterStartMakesOneStepWhateverTheRate)
{
    emitter.Start();
    emitter.m_fFrameTime = 16.0f;
    emitter.UpdateTiming();
    emitter.UpdateVelocity();
    ASSERT_TRUE(emitter.m_bSpawning);
    // The rate adds only 0.0001 x 16 = 0.0016, so the step comes from a primed accumulator of
    // about 1.001; taking 1 off leaves 0.0026.
    EXPECT_EQ(emitter.ComputeSpawnCount(0.0001f, 1, 200, 0.0f, 0), 1);
    EXPECT_NEAR(emitter.m_fSpawnAccumulator, 0.0026f, 1e-6f);
}

TEST_F(EmitterSpawnTest, AStretchWithoutSpawningPrimesAWholeBurst)
{
    emitter.m_nParticlesPerStep = 3;
    // Key value 1 holds spawning off from 0 ms and key value 0 allows it from 100 ms, so the first
    // 50 ms update falls in the pause and the second ends it.
    emitter.m_TimerKeys.Add(SEmitterTimerKey{1, 0.0f});
    emitter.m_TimerKeys.Add(SEmitterTimerKey{0, 100.0f});
    emitter.Start();
    emitter.m_fFrameTime = 50.0f;
    emitter.UpdateTiming();
    EXPECT_FALSE(emitter.m_bSpawning);
    emitter.UpdateTiming();
    ASSERT_TRUE(emitter.m_bSpawning);
    emitter.UpdateVelocity();
    // Nine is three steps of three. The frame adds only 0.001 x 50 = 0.05, so the pause must have
    // left about 3 in the accumulator, the particles per step, and not 1.
    EXPECT_EQ(emitter.ComputeSpawnCount(0.001f, 3, 200, 0.0f, 0), 9);
}

TEST_F(EmitterSpawnTest, MovementAndTheMaximumShapeTheCount)
{
    struct Case
    {
        float moved, perUnit;
        int32_t alive;
        int32_t expected;
        float accumulator;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 0, 0, 0.5f},    // still: only the accumulator
        {10.0f, 0.5f, 0, 5, 0.5f},   // 10 units at 0.5 per unit: 5 more
        {10.0f, 0.5f, 198, 2, 0.5f}, // capped by the room left
        {10.0f, 0.5f, 200, 0, 0.5f}, // full: nothing born, the fraction kept
        {10.0f, 0.5f, 250, 0, 0.5f}, // over full is never negative
    };
    for (const Case& c : cases)
    {
        emitter.m_fFrameTime = 16.0f;
        emitter.m_fSpawnAccumulator = 0.5f;
        Move(c.moved);
        emitter.UpdateVelocity();
        // With a rate of 0, only movement can add births. Room is 200 minus those alive, so the 5
        // wanted become 2 at 198 alive, and a room of -50 at 250 alive counts as 0.
        EXPECT_EQ(emitter.ComputeSpawnCount(0.0f, 1, 200, c.perUnit, c.alive), c.expected) << c.moved << " " << c.alive;
        EXPECT_NEAR(emitter.m_fSpawnAccumulator, c.accumulator, 1e-6f);
    }
}

TEST_F(EmitterSpawnTest, VelocityFollowsTheSimulationSpaceAndIsZeroWhilePaused)
{
    emitter.m_fFrameTime = 20.0f;
    // Saved only once, so all three velocity updates below measure the same displacement: 10 along
    // x in local space, 40 along y in world space.
    emitter.SavePreviousTransforms();
    emitter.m_mLocal._41 += 10.0f; // the emitter moves within the system
    emitter.m_mWorld._42 += 40.0f; // and the system moves in the world
    emitter.UpdateVelocity();
    EXPECT_EQ(emitter.m_vVelocity, D3DXVECTOR3(0.5f, 0.0f, 0.0f));
    emitter.m_nSimulationSpace = 1;
    emitter.UpdateVelocity();
    EXPECT_EQ(emitter.m_vVelocity, D3DXVECTOR3(0.0f, 2.0f, 0.0f));
    // A frame time of 0 must give zero velocity and not a division by zero, while the displacement
    // is still measured.
    emitter.m_fFrameTime = 0.0f;
    emitter.UpdateVelocity();
    EXPECT_EQ(emitter.m_vVelocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(emitter.m_vDisplacement, D3DXVECTOR3(0.0f, 40.0f, 0.0f));
}

TEST_F(EmitterSpawnTest, StandardBirthFromTheCursor)
{
    CGeneratorBoxData boxData(nullptr);
    boxData.m_vTranslation = D3DXVECTOR3(0.0f, 0.0f, 100.0f);
    std::unique_ptr<CGeneratorBase> box(CGeneratorBase::Create(nullptr, &boxData));
    D3DXMATRIX transform;
    box->GetTransform(transform, 0.0f);
    emitter.m_fMinLifetime = 1000.0f;
    emitter.m_fMaxLifetime = 2000.0f;
    emitter.m_fSpeedToLifetime = 7.0f;
    emitter.m_fFrameTime = 10.0f;
    emitter.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    emitter.m_vPrevVelocity = D3DXVECTOR3(4.0f, 0.0f, 0.0f);
    // The birth draws from two places: lifetime and particle cursor come from the caller's cursor
    // c (entries 30 and 31), the box point from the global cursor (entries 0 to 2). That is why c
    // ends at 32 and the global cursor at 3.
    tables.Fractions(30, {0.25f});
    tables.manager->SetRandomWord(31, 777);
    tables.Fractions(0, {1.0f, 0.5f, 0.0f}); // the box point: (-1, 0, 1)
    uint16_t c = 30;
    SEmitterBirth birth;
    emitter.BirthParticle(birth, 1, 4, c, *box, transform);
    EXPECT_EQ(c, 32);
    // 1000 + 0.25 x (2000 - 1000) = 1250; the speed factor changes nothing while the velocity is
    // zero.
    EXPECT_FLOAT_EQ(birth.fLifetime, 1250.0f);
    EXPECT_EQ(birth.nCursor, 777);
    // (1 - 1/4) x 10 - 10: the frame's ageing brings it to 7.5 ms old.
    EXPECT_FLOAT_EQ(birth.fAge, -2.5f);
    // The box point (-1, 0, 1) plus the translation of 100 along z.
    EXPECT_EQ(birth.vPosition, D3DXVECTOR3(-1.0f, 0.0f, 101.0f));
    EXPECT_EQ(birth.vInheritedVelocity, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(tables.manager->GetRandomCursor(), 3);

    // A moving emitter shortens the lifetime by its speed per 33.3 ms.
    emitter.m_vVelocity = D3DXVECTOR3(0.03f, 0.0f, 0.0f);
    // Back to entry 30 so that the same 1250 ms is drawn and only the speed differs: 0.03 x
    // 33.3333 x 7 + 1 = 8, and 1250 / 8 = 156.25.
    c = 30;
    emitter.BirthParticle(birth, 0, 1, c, *box, transform);
    EXPECT_NEAR(birth.fLifetime, 1250.0f / (0.03f * 33.3333f * 7.0f + 1.0f), 1e-2f);
}

TEST_F(EmitterSpawnTest, PausedMovingEmitterBirthsFiniteParticles)
{
    CGeneratorDotData dotData(nullptr);
    std::unique_ptr<CGeneratorBase> dot(CGeneratorBase::Create(nullptr, &dotData));
    emitter.m_nSimulationSpace = 1;
    emitter.m_fFrameTime = 0.0f;
    // With no time passing the rate adds nothing, so the accumulator must already hold a whole
    // step for a particle to be born.
    emitter.m_fSpawnAccumulator = 1.001f;
    Move(25.0f);
    emitter.UpdateVelocity();
    EXPECT_EQ(emitter.m_vVelocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    const int32_t count = emitter.ComputeSpawnCount(0.001f, 1, 200, 0.0f, 0);
    ASSERT_EQ(count, 1);
    uint16_t c = 0;
    SEmitterBirth birth;
    emitter.BirthParticle(birth, 0, count, c, *dot, dot->GetFixedTransform());
    EXPECT_TRUE(std::isfinite(birth.fLifetime));
    EXPECT_TRUE(std::isfinite(birth.fAge));
    EXPECT_TRUE(std::isfinite(birth.vPosition.x) && std::isfinite(birth.vPosition.y) &&
                std::isfinite(birth.vPosition.z));
    // Birth 0 is placed at the start of the frame's path, the position before the move of 25.
    EXPECT_FLOAT_EQ(birth.vPosition.x, emitter.m_mPrevWorld._41);
}

TEST_F(EmitterSpawnTest, FactoryBuildsEveryEmitterKindAndNothingElse)
{
    const int32_t kinds[] = {PSNODE_EMITTER_BB,        PSNODE_EMITTER_MESH, PSNODE_EMITTER_EMITTER,
                             PSNODE_EMITTER_LIGHT,     PSNODE_EMITTER_STRIPE, PSNODE_EMITTER_LIGHTNING,
                             PSNODE_EMITTER_WIND,      PSNODE_EMITTER_SOUND, PSNODE_EMITTER_CHAIN};
    for (int32_t kind : kinds)
    {
        // The node is declared before the emitter made from it, so the emitter is destroyed first.
        std::unique_ptr<CPSNode> node(CPSNode::CreateByKind(&effect, kind));
        std::unique_ptr<CEmitterBase> made(CEmitterBase::Create(&system, node.get()));
        EXPECT_NE(made, nullptr) << kind;
    }
    for (int32_t kind : {0x42, static_cast<int32_t>(PSNODE_PARAMS), static_cast<int32_t>(PSNODE_GENERATOR_DOT)})
    {
        std::unique_ptr<CPSNode> node(CPSNode::CreateByKind(&effect, kind));
        EXPECT_EQ(CEmitterBase::Create(&system, node.get()), nullptr) << kind;
    }
}

namespace
{
class EmitterMarkerTest : public RenderCoreTest
{
};
} // namespace

TEST_F(EmitterMarkerTest, MarkerColourFollowsThePhase)
{
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter emitter(&system);
    emitter.m_mWorld._41 = 5.0f;
    SPSInstance instance;
    instance.mWorld._42 = 7.0f;
    struct Case
    {
        float phase;
        uint32_t colour;
    };
    const Case cases[] = {{0.5f, 0x80808000u}, {0.0f, 0x80FF0000u}, {1.0f, 0x8000FF00u}, {2.0f, 0x8000FF00u}};
    CPrimitiveQueue& queue = *core->GetPrimitiveQueue();
    for (const Case& c : cases)
    {
        // The count before the draw is also the index of the new entry, which the ASSERT below
        // makes sure exists.
        const int32_t before = queue.GetCount();
        emitter.m_fPhaseFraction = c.phase;
        emitter.DebugDraw(instance);
        ASSERT_EQ(queue.GetCount(), before + 1);
        const C2PrimitiveRenderData* lines = queue[before];
        // Red fades to green as the phase goes from 0 to 1, with both at 0x80 halfway; a phase of
        // 2 is clamped and gives the colour of 1.
        EXPECT_EQ(lines->m_nColor, c.colour) << c.phase;
        EXPECT_EQ(lines->m_nCount, 4);
        const auto* points = static_cast<const D3DXVECTOR3*>(lines->m_pData);
        // The emitter's x of 5 and the instance's y of 7 combine into the centre (5, 7, 0), and
        // the first line's ends lie 10 units from it on each axis.
        EXPECT_EQ(points[0], D3DXVECTOR3(15.0f, 17.0f, -10.0f));
        EXPECT_EQ(points[1], D3DXVECTOR3(-5.0f, -3.0f, 10.0f));
    }
}
