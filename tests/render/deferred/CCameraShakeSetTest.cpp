// The camera shake: the frame's sums, the shakers near the camera, the timed
// shakers and the scrolling table range.
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SDynamicPostProcess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The one-frame shake entry the update handed over: its P0, or -1 without one.
float ShakeEntry(const CDynamicPostProcessSet& set)
{
    A2Array<C2PostProcess> active;
    set.CollectActive(active);
    if (active.GetCount() != 1)
        return -1.0f;
    const C2PostProcess& entry = active[0];
    EXPECT_EQ(entry.Type, 15);
    EXPECT_EQ(entry.Weight, 1.0f);
    EXPECT_FALSE(entry.SceneStage);
    return entry.FloatParams[0];
}
} // namespace

TEST(CCameraShakeSet, SumsAmplitudesAveragesSpeedsAndStartsAgainEachFrame)
{
    CCameraShakeSet shakes;
    CDynamicPostProcessSet postProcesses;
    EXPECT_EQ(shakes.GetSpeedMean(), 1.0f);
    shakes.AddAmplitude(0.5f);
    shakes.AddAmplitude(0.25f);
    shakes.AddSpeed(2.0f);
    shakes.AddSpeed(4.0f);
    EXPECT_FLOAT_EQ(shakes.GetAmplitude(), 0.75f);
    EXPECT_FLOAT_EQ(shakes.GetSpeedMean(), 3.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 2);
    shakes.Update(16.0f, D3DXVECTOR3(0, 0, 0), postProcesses);
    EXPECT_EQ(shakes.GetAmplitude(), 0.0f);
    EXPECT_EQ(shakes.GetSpeedMean(), 1.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 0);
    EXPECT_FLOAT_EQ(ShakeEntry(postProcesses), 0.75f);
    // The range scrolled at the frame's speed mean.
    EXPECT_FLOAT_EQ(shakes.GetTableEnd(), 3.0f * 0.0008f * 16.0f);
}

TEST(CCameraShakeSet, AShakerAddsByItsDistanceFromTheEye)
{
    struct Case
    {
        const char* name;
        D3DXVECTOR3 position;
        float strength, verticalScale, weight;
        float amplitude; // f x weight x strength
        int32_t speedCount;
    };
    const D3DXVECTOR3 eye(100.0f, 200.0f, 300.0f);
    const Case cases[] = {
        {"at the eye", eye, 2.0f, 1.0f, 1.0f, 2.0f, 1},
        {"the eye 100 above, scaled", eye - D3DXVECTOR3(0, 0, 100), 1.0f, 0.1f, 1.0f, 0.99f, 1},
        {"the eye 100 below", eye + D3DXVECTOR3(0, 0, 100), 1.0f, 0.1f, 1.0f, 0.9f, 1},
        {"half weight", eye + D3DXVECTOR3(500, 0, 0), 1.0f, 1.0f, 0.5f, 0.25f, 1},
        {"at the radius", eye + D3DXVECTOR3(0, 1000, 0), 1.0f, 1.0f, 1.0f, 0.0f, 0},
        {"beyond", eye + D3DXVECTOR3(0, 5000, 0), 1.0f, 1.0f, 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        CCameraShakeSet shakes;
        SCameraShaker shaker;
        shaker.Position = c.position;
        shaker.Strength = c.strength;
        shaker.VerticalScale = c.verticalScale;
        shakes.Accumulate(shaker, c.weight, eye);
        EXPECT_NEAR(shakes.GetAmplitude(), c.amplitude, 1e-6f) << c.name;
        EXPECT_EQ(shakes.GetSpeedCount(), c.speedCount) << c.name;
    }
    // The speed mean follows f x speed.
    CCameraShakeSet shakes;
    SCameraShaker fast;
    fast.Position = eye + D3DXVECTOR3(500, 0, 0);
    fast.Speed = 4.0f;
    shakes.ApplyFull(fast, eye);
    EXPECT_FLOAT_EQ(shakes.GetSpeedMean(), 2.0f);
}

TEST(CCameraShakeSet, ATimedShakerFadesOverItsDurationAndGoes)
{
    CCameraShakeSet shakes;
    CDynamicPostProcessSet postProcesses;
    const D3DXVECTOR3 eye(0, 0, 0);
    SDynamicCameraShaker* none = nullptr;
    EXPECT_EQ(shakes.Add(none), 0u);
    auto* shaker = new SDynamicCameraShaker();
    shaker->Duration = 600.0f;
    shaker->Elapsed = 50.0f; // starts again from 0
    SDynamicCameraShaker* holder = shaker;
    const uint32_t id = shakes.Add(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_NE(id, 0u);
    auto* second = new SDynamicCameraShaker(); // duration 0: gone at the first update, adding nothing
    EXPECT_EQ(shakes.Add(second), id + 1);
    auto* endless = new SDynamicCameraShaker(); // a duration that is not a number goes as well
    endless->Duration = NAN;
    EXPECT_EQ(shakes.Add(endless), id + 2);
    EXPECT_EQ(shakes.GetCount(), 3);

    shakes.Update(300.0f, eye, postProcesses);
    EXPECT_FLOAT_EQ(ShakeEntry(postProcesses), 0.5f);
    EXPECT_EQ(shakes.GetCount(), 1);
    postProcesses.Update(16.0f); // the one-frame entry goes with the next frame
    shakes.Update(300.0f, eye, postProcesses);
    EXPECT_EQ(shakes.GetCount(), 0);
    EXPECT_EQ(ShakeEntry(postProcesses), -1.0f); // nothing shook: no entry

    // Another set keeps counting: ids are the program's.
    CCameraShakeSet other;
    auto* third = new SDynamicCameraShaker();
    EXPECT_EQ(other.Add(third), id + 3);
}

TEST(CCameraShakeSet, TheTableRangeScrollsFromTheFractionOfTheLastEnd)
{
    struct Case
    {
        float end;
        float start;
    };
    const Case cases[] = {{3.25f, 0.25f}, {-1.75f, -0.75f}, {0.5f, 0.5f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const Case& c : cases)
    {
        CCameraShakeSet shakes;
        CDynamicPostProcessSet postProcesses;
        shakes.SetTableEnd(c.end);
        shakes.Update(20.0f, D3DXVECTOR3(0, 0, 0), postProcesses);
        EXPECT_EQ(shakes.GetTableStart(), c.start) << c.end;
        EXPECT_FLOAT_EQ(shakes.GetTableEnd(), c.start + 0.0008f * 20.0f) << c.end;
        EXPECT_EQ(postProcesses.GetOneFrameCount(), 0);
    }
}

TEST(CCameraShakeSet, TheCurveIsTwoSumsOfSines)
{
    CCameraShakeSet shakes;
    const S2Vector4Table& table = shakes.GetTable();
    ASSERT_EQ(table.count, 1024u);
    // At t = 0 the first sum is 0.6 sin 1.8 + 0.5 sin 1 + 0.7 sin 1.2 + 0.6 sin 2.7 + 0.5 sin 3.
    EXPECT_NEAR(table.samples[0].x, 1.98447f, 1e-4f);
    EXPECT_NEAR(table.samples[0].y, ShakeNoise(0.0f, 1, 0.9f), 1e-6f);
    EXPECT_NEAR(table.samples[256].x, ShakeNoise(0.25f, 1, 0.0f), 1e-6f);
    EXPECT_EQ(table.samples[700].z, 0.0f);
    EXPECT_EQ(table.samples[700].w, 0.0f);
}
