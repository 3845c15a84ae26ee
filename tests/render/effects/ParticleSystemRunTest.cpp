// A particle system's frame: the capped step for fades and emitters against
// the running clock, the cull-update switch, the instance-count graph and the
// camera shake it feeds.
#include "EffectTableFixture.h"
#include "TestEmitter.h"
#include "render/deferred/C2DebugGraph.h"
#include "render/deferred/ClipFrustum.h"
#include "render/effects/CEffect.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

namespace
{

// Counts its updates and the frame time it was given.
class CCountingEmitter : public CTestEmitter
{
public:
    using CTestEmitter::CTestEmitter;
    // The base update runs first, so the copied frame time is the one the emitter really worked
    // with.
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override
    {
        CTestEmitter::Update(system, target);
        ++m_nUpdates;
        m_fLastFrameTime = m_fFrameTime;
    }
    int32_t m_nUpdates = 0;
    // No frame gives a negative time, so -1 marks an emitter that was never updated.
    float m_fLastFrameTime = -1.0f;
};

D3DXMATRIX RunTranslation(float x)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, 0.0f, 0.0f);
    return m;
}

} // namespace

TEST(ParticleSystemRun, LongFramesCapFadesAndEmittersButNotTheRunningClock)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // An identity matrix leaves just the clip volume around the origin as the frustum: an instance
    // at the origin is in view and one at x = 1000 is not. The frustum is set through a free
    // function rather than on the system, so each test that needs it sets its own.
    SetFrustumFromMatrix(identity);
    CEffect effect;
    CParticleSystem system(&effect);
    // The emitter is handed to the system and not deleted here; the pointer is kept only to read
    // its counters while the system lives.
    auto* emitter = new CCountingEmitter(&system);
    system.AddEmitter(emitter);
    system.AddInstance(identity, 0.0f);
    system.Start();
    system.Update(5000.0f);
    // Of the 5000 ms, emitters get at most 1000, so one long frame cannot release a flood of
    // births, while the running clock takes all of it.
    EXPECT_EQ(emitter->m_fLastFrameTime, 1000.0f);
    EXPECT_EQ(system.GetElapsedRunningTime(), 5000.0f);
}

TEST(ParticleSystemRun, CullUpdateSkipsEmittersWhileNoInstanceIsInView)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SetFrustumFromMatrix(identity);
    for (const bool cull : {true, false})
    {
        CEffect effect;
        effect.GetSystemData()->m_bCullUpdate = cull;
        CParticleSystem system(&effect);
        auto* emitter = new CCountingEmitter(&system);
        system.AddEmitter(emitter);
        const uint16_t far = system.AddInstance(RunTranslation(1000.0f), 0.0f);
        // The system was not started, yet its emitters still update; only the cull switch holds
        // them back.
        system.Update(16.0f);
        EXPECT_FALSE(system.FindInstance(far)->bInView);
        EXPECT_EQ(emitter->m_nUpdates, cull ? 0 : 1) << cull;
        // One instance in view is enough.
        system.AddInstance(identity, 0.0f);
        system.Update(16.0f);
        // With culling the first update was skipped and this one is the first to count; without it
        // both count. The skipped frame is not made up for later.
        EXPECT_EQ(emitter->m_nUpdates, cull ? 1 : 2) << cull;
    }
}

namespace
{
// As a member, the table fixture is built before SetUp runs and destroyed after TearDown, so it
// outlives everything a test makes.
class ParticleSystemCoreTest : public RenderCoreTest
{
protected:
    EffectTableFixture tables;
};
} // namespace

TEST_F(ParticleSystemCoreTest, ShakeFallsOffBetweenNearAndFarAndFollowsTheTable)
{
    CEffect effect;
    CParticleSystemData& data = *effect.GetSystemData();
    data.m_bCameraShake = true;
    data.m_fShakeNear = 10.0f;
    data.m_fShakeFar = 100.0f;
    data.m_ShakeTable.Resize(2);
    data.m_ShakeTable.samples[0] = D3DXVECTOR2(1.0f, 0.0f); // amplitude, frequency
    data.m_ShakeTable.samples[1] = D3DXVECTOR2(1.0f, 4.0f);
    // The two samples span 0 to 1, so 500 ms of running time reads halfway between them: amplitude
    // 1 and frequency 2.
    data.m_ShakeTable.rangeStart = 0.0f;
    data.m_ShakeTable.rangeLength = 1.0f;
    CParticleSystem system(&effect);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    system.AddInstance(identity, 0.0f);
    // The eye is 55 from the instance, halfway between near and far: (100 - 55) / (100 - 10) =
    // 0.5, times the table's amplitude of 1.
    core->GetCurrentCamera().vEye = D3DXVECTOR3(55.0f, 0.0f, 0.0f);
    system.Start();
    system.Update(500.0f);
    CCameraShakeSet& shakes = core->GetCameraShakes();
    EXPECT_FLOAT_EQ(shakes.GetAmplitude(), 0.5f);
    EXPECT_FLOAT_EQ(shakes.GetSpeedMean(), 2.0f);
    shakes.AddSpeed(4.0f);
    // The mean covers the system's speed and the one added by hand: (2 + 4) / 2 = 3.
    EXPECT_FLOAT_EQ(shakes.GetSpeedMean(), 3.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 2);

    // Beyond the far distance the amplitude adds nothing; a stopped system feeds no shake.
    core->GetCurrentCamera().vEye = D3DXVECTOR3(0.0f, 150.0f, 0.0f);
    system.Update(10.0f);
    EXPECT_FLOAT_EQ(shakes.GetAmplitude(), 0.5f);
    // Out of range the system still adds its speed, so the count rises although the amplitude does
    // not. Nothing clears the set between these updates, which is why the earlier 0.5 remains.
    EXPECT_EQ(shakes.GetSpeedCount(), 3);
    system.Stop();
    system.Update(10.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 3);
}

TEST_F(ParticleSystemCoreTest, InstanceCountGoesToTheStatisticsGraphWhenItExists)
{
    CEffect effect;
    CParticleSystem system(&effect);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    system.AddInstance(identity, 0.0f);
    system.AddInstance(identity, 0.0f);
    system.Update(16.0f); // no graphs yet: nothing to feed
    core->CreateDebugGraphs(true);
    C2DebugGraph* graph = core->GetDebugGraph(CParticleSystem::kInstanceCountGraph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), C2String(u"Effect_Entity_Instance Count"));
    system.Update(16.0f);
    EXPECT_EQ(graph->GetCurrentSample(), 2.0f);
    core->CreateDebugGraphs(false);
}
