// What every emitter kind shares: settings from the description, the
// timeline and the random cursor.
#include "render/effects/CEmitterBase.h"

#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

namespace
{

// The smallest concrete emitter, so that the base class can be tested by itself. It reports no
// particles, so none can hold up the IsFinished checks below.
class CBareEmitter : public CEmitterBase
{
public:
    CBareEmitter() : CEmitterBase(nullptr) {}
    bool HasParticles() const override { return false; }
};

struct SStep
{
    // The state expected after one UpdateTiming call: the time summed since Start, and the phase
    // fraction, which is 0 whenever the emitter is not spawning.
    float time;
    bool spawning;
    float phaseFraction;
};

// Starts the emitter and runs it frame by frame, checking each step.
void RunTimeline(const std::vector<SEmitterTimerKey>& keys, float frame, const std::vector<SStep>& steps,
                 float endTime)
{
    // A light description serves here only as a concrete carrier of the settings that CEmitterBase
    // reads.
    CEmitterLightData data(nullptr);
    data.m_nParticlesPerStep = 3;
    for (const SEmitterTimerKey& key : keys)
        data.m_TimerKeys.Add(key);
    CBareEmitter emitter;
    emitter.InitFromData(data);
    // This is checked before Start, so the end time has to come from the keys inside InitFromData.
    EXPECT_FLOAT_EQ(emitter.m_fEndTime, endTime);
    emitter.Start();
    // The frame time is set once and each UpdateTiming adds it again: with 500, the steps see 500,
    // 1000, 1500 and so on.
    emitter.m_fFrameTime = frame;
    for (const SStep& step : steps)
    {
        emitter.UpdateTiming();
        EXPECT_FLOAT_EQ(emitter.m_fTime, step.time);
        EXPECT_EQ(emitter.m_bSpawning, step.spawning) << step.time;
        EXPECT_FLOAT_EQ(emitter.m_fPhaseFraction, step.phaseFraction) << step.time;
        // Not spawning primes the accumulator for a burst of whole spawn steps.
        if (!step.spawning)
        {
            // The value is the 3 particles per step set above plus 0.001.
            EXPECT_FLOAT_EQ(emitter.m_fSpawnAccumulator, 3.001f);
        }
    }
}

} // namespace

TEST(CEmitterBase, TimelineWithoutKeysSpawnsForever)
{
    // With no keys there is no stop to reach: the end time is FLT_MAX and the phase fraction stays
    // 0 however far the time runs.
    RunTimeline({}, 1000.0f, {{1000, true, 0}, {2000, true, 0}, {3000, true, 0}}, FLT_MAX);
}

TEST(CEmitterBase, TimelineFromEmitToStop)
{
    // A key is a kind and a time, where kind 0 begins emission and kind 1 ends it. The phase
    // fraction is the share of the span passed, so 500 / 2000 gives 0.25. The stop counts from its
    // exact time: at 2000 spawning is already off.
    RunTimeline({{0, 0.0f}, {1, 2000.0f}}, 500.0f,
                {{500, true, 0.25f}, {1000, true, 0.5f}, {1500, true, 0.75f}, {2000, false, 0}, {2500, false, 0}},
                2000.0f);
}

TEST(CEmitterBase, TimelineOfOneStopKeyNeverSpawns)
{
    // The step at 200 lies before the stop key at 300 and still does not spawn, because no emit
    // key comes before it.
    RunTimeline({{1, 300.0f}}, 200.0f, {{200, false, 0}, {400, false, 0}}, 300.0f);
}

TEST(CEmitterBase, TimelineEndingWithAnEmitKeySpawnsAtTheEnd)
{
    // A final emit key leaves the end open, hence FLT_MAX, although the keys stop at 100. At
    // exactly 100 the emitter already spawns, with a phase fraction of 1 and not 0.
    RunTimeline({{1, 0.0f}, {0, 100.0f}}, 100.0f, {{100, true, 1.0f}}, FLT_MAX);
}

TEST(CEmitterBase, StartStopAndFinish)
{
    CEmitterLightData data(nullptr);
    data.m_TimerKeys.Add({0, 0.0f});
    data.m_TimerKeys.Add({1, 2000.0f});
    data.m_bKeepAlive = true;
    data.m_nRandomSeed = 1234;
    data.m_LoopEnd[2] = 0.5f;
    CBareEmitter emitter;
    emitter.InitFromData(data);
    // The description's seed becomes the cursor unchanged, so equal seeds start at the same place
    // in the random table.
    EXPECT_EQ(emitter.m_nRandomCursor, 1234);
    EXPECT_FLOAT_EQ(emitter.m_LoopEnd[2], 0.5f);
    EXPECT_TRUE(emitter.m_bKeepAlive);
    EXPECT_EQ(emitter.m_TimerKeys.GetCount(), 2);

    emitter.Start();
    EXPECT_TRUE(emitter.m_bRunning);
    // Start primes the accumulator too, here to 1.001, as the particles per step were left
    // untouched.
    EXPECT_FLOAT_EQ(emitter.m_fSpawnAccumulator, 1.001f);
    emitter.m_fFrameTime = 1500.0f;
    emitter.UpdateTiming();
    // Stop comes at 1500 of 2000. It also clears the keep-alive flag, although the description had
    // set it.
    emitter.Stop();
    EXPECT_FALSE(emitter.m_bRunning);
    EXPECT_FALSE(emitter.m_bKeepAlive);
    // Stopped before its end time: it never reports finished.
    EXPECT_FALSE(emitter.IsFinished());

    emitter.Start();
    // A single frame of 2500 passes the end time of 2000 by itself, so the check holds whether or
    // not Start sets the clock back.
    emitter.m_fFrameTime = 2500.0f;
    emitter.UpdateTiming();
    EXPECT_TRUE(emitter.IsFinished());
}

TEST(CEmitterBase, SequenceNumbersStepBy32)
{
    CBareEmitter first;
    CBareEmitter second;
    // Only the difference is compared, since the numbers depend on how many emitters were made
    // earlier. Another emitter created between these two would break the check.
    EXPECT_EQ(second.GetSequenceNumber() - first.GetSequenceNumber(), CEmitterBase::kSequenceStep);
}

TEST(CEmitterBase, UpdateWalksTheWordTableFromTheSeed)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    CBareEmitter emitter;
    emitter.m_nRandomCursor = 77;
    D3DXMATRIX target;
    emitter.Update(nullptr, target);
    // The word read at the cursor becomes the next cursor, so two updates from 77 amount to two
    // nested lookups.
    EXPECT_EQ(emitter.m_nRandomCursor, manager->GetRandomWord(77));
    emitter.Update(nullptr, target);
    EXPECT_EQ(emitter.m_nRandomCursor, manager->GetRandomWord(manager->GetRandomWord(77)));
    // The manager is a shared instance, so it is destroyed here to keep its state from reaching
    // later tests.
    CEffectManager::DestroyInstance();
}

TEST(CEmitterBase, FactoryInitialisesEachKindFromItsDescription)
{
    CEmitterLightData light(nullptr);
    CEmitterBBData bb(nullptr);
    bb.m_nBillboardId = 7;
    CEmitterMeshData mesh(nullptr);
    mesh.m_nMeshId = 9;
    // A null description yields a null emitter, not a default kind.
    EXPECT_EQ(CEmitterBase::Create(nullptr, nullptr), nullptr);
    std::unique_ptr<CEmitterBase> lights(CEmitterBase::Create(nullptr, &light));
    EXPECT_NE(dynamic_cast<CEmitterLight*>(lights.get()), nullptr);
    std::unique_ptr<CEmitterBase> billboard(CEmitterBase::Create(nullptr, &bb));
    // This must be an assertion that ends the test, because the next line dereferences the cast
    // pointer.
    ASSERT_NE(dynamic_cast<CEmitterBB*>(billboard.get()), nullptr);
    EXPECT_EQ(static_cast<CEmitterBB*>(billboard.get())->m_nBillboardId, 7u);
    std::unique_ptr<CEmitterBase> meshes(CEmitterBase::Create(nullptr, &mesh));
    ASSERT_NE(dynamic_cast<CEmitterMesh*>(meshes.get()), nullptr);
    EXPECT_EQ(static_cast<CEmitterMesh*>(meshes.get())->m_nMeshId, 9u);
}
