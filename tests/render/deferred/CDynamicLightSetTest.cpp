// The render core's timed and one-frame lights, and its timed and one-frame
// post-processes.
#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/SDynamicPostProcess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Halfway between rest and peak this light has range 200 and intensity 2, the numbers the steps
// below expect. PeakTime and Lifetime keep their defaults, and the set takes over the pointer.
CDynamicPointLight* TimedLight()
{
    auto* light = new CDynamicPointLight();
    light->RestLight.Range = 100.0f;
    light->RestLight.Diffuse.w = 0.0f;
    light->PeakLight.Range = 300.0f;
    light->PeakLight.Diffuse.w = 4.0f;
    return light;
}

// The curve is a straight line from 0 to 1, so the expected weight is simply age / end. Dividing
// by count - 1 makes the last sample exactly 1.
SDynamicPostProcess* Timed(uint32_t id, float end)
{
    auto* entry = new SDynamicPostProcess();
    entry->Id = id;
    entry->EndTime = end;
    entry->PostProcess.Type = 20;
    for (uint32_t i = 0; i < entry->WeightCurve.count; ++i)
        entry->WeightCurve.samples[i] = static_cast<float>(i) / static_cast<float>(entry->WeightCurve.count - 1);
    return entry;
}
} // namespace

TEST(CDynamicLightSet, ATimedLightRisesToItsPeakFallsBackAndGoes)
{
    CDynamicLightSet lights;
    struct Step
    {
        float advance; // before collecting
        float range, intensity;
    };
    // Peak 500, lifetime 1000: ages 250, 750 and 1020 (past the lifetime, collected once more).
    const Step steps[] = {{250.0f, 200.0f, 2.0f}, {500.0f, 200.0f, 2.0f}, {270.0f, 100.0f, 0.0f}};
    const uint32_t id = lights.AddTimedPointLight(TimedLight());
    EXPECT_EQ(id, 1u);
    lights.Update(0.0f); // age 0
    for (const Step& step : steps)
    {
        lights.Update(step.advance);
        A2Array<C2PointLight> out;
        lights.CollectPointLights(out);
        ASSERT_EQ(out.GetCount(), 1);
        EXPECT_FLOAT_EQ(out[0].Range, step.range) << step.advance;
        EXPECT_FLOAT_EQ(out[0].Diffuse.w, step.intensity) << step.advance;
    }
    // The update that carried the age past the lifetime kept the light for one more collection;
    // this next one removes it.
    lights.Update(16.0f);
    EXPECT_EQ(lights.GetTimedPointCount(), 0);
}

TEST(CDynamicLightSet, APeakAtTheStartOrTheEndGivesNoNaNLight)
{
    struct Case
    {
        float peak, lifetime, age;
        float range;
    };
    // 0 / 0 would be a NaN factor: it counts as 0, the light it blends from.
    const Case cases[] = {{0.0f, 1000.0f, 0.0f, 300.0f}, {1000.0f, 1000.0f, 1000.0f, 300.0f}};
    // In both rows the age equals the peak time, so the light must show its full peak range of
    // 300. A factor that was not a number would spread into the range and fail the comparison.
    for (const Case& c : cases)
    {
        CDynamicLightSet lights;
        auto* point = TimedLight();
        point->PeakTime = c.peak;
        point->Lifetime = c.lifetime;
        // The age set here survives the add. Were it reset to 0, the second row would give the
        // point light its rest range of 100.
        point->Age = c.age;
        lights.AddTimedPointLight(point);
        auto* spot = new CDynamicSpotLight();
        spot->PeakLight.Range = 300.0f;
        spot->PeakTime = c.peak;
        spot->Lifetime = c.lifetime;
        spot->Age = c.age;
        EXPECT_EQ(lights.AddTimedSpotLight(spot), 2u); // one counter for both kinds
        A2Array<C2PointLight> points;
        lights.CollectPointLights(points);
        A2Array<C2SpotLight> spots;
        lights.CollectSpotLights(spots);
        ASSERT_EQ(points.GetCount(), 1);
        ASSERT_EQ(spots.GetCount(), 1);
        EXPECT_EQ(points[0].Range, c.range) << c.peak;
        EXPECT_EQ(spots[0].Range, c.range) << c.peak;
    }
}

TEST(CDynamicLightSet, FrameLightsAreCollectedOnceAndCappedPerFrame)
{
    CDynamicLightSet lights;
    C2PointLight point;
    C2SpotLight spot;
    // The loop runs up to and including the limit, so it offers 2049 lights of each kind.
    // Numbering the ranges shows which one was dropped.
    for (int32_t i = 0; i <= CDynamicLightSet::kMaxFrameLights; ++i)
    {
        point.Range = static_cast<float>(i);
        lights.AddPointLight(point);
        lights.AddSpotLight(spot);
    }
    EXPECT_EQ(lights.GetFramePointCount(), 2048);
    EXPECT_EQ(lights.GetFrameSpotCount(), 2048);
    A2Array<C2PointLight> out;
    // Collecting empties the list of one-frame point lights, which is what makes room for the next
    // frame. The spot lights wait for their own collection.
    lights.CollectPointLights(out);
    ASSERT_EQ(out.GetCount(), 2048);
    EXPECT_EQ(out[2047].Range, 2047.0f); // the 2049th was dropped
    lights.AddPointLight(point);         // the next frame takes lights again
    EXPECT_EQ(lights.GetFramePointCount(), 1);
    A2Array<C2SpotLight> spots;
    lights.CollectSpotLights(spots);
    EXPECT_EQ(spots.GetCount(), 2048);
    EXPECT_EQ(lights.GetFrameSpotCount(), 0);
}

TEST(CDynamicLightSet, RemovingAndClearingNumberFromOneAgain)
{
    CDynamicLightSet lights;
    EXPECT_EQ(lights.AddTimedPointLight(TimedLight()), 1u);
    EXPECT_EQ(lights.AddTimedSpotLight(new CDynamicSpotLight()), 2u);
    // A null light returns 0 and is not stored, so 0 never names a timed light here.
    EXPECT_EQ(lights.AddTimedPointLight(nullptr), 0u);
    lights.RemoveTimedLight(7); // unknown: nothing
    // Point and spot lights share one range of ids, so removing 2 takes the spot light and leaves
    // point light 1 alone.
    lights.RemoveTimedLight(2);
    EXPECT_EQ(lights.GetTimedSpotCount(), 0);
    EXPECT_EQ(lights.GetTimedPointCount(), 1);
    lights.AddPointLight(C2PointLight());
    // Clear drops the timed and the one-frame lights together and sets the id counter back to its
    // start.
    lights.Clear();
    EXPECT_EQ(lights.GetTimedPointCount(), 0);
    EXPECT_EQ(lights.GetFramePointCount(), 0);
    EXPECT_EQ(lights.AddTimedPointLight(TimedLight()), 1u);
}

TEST(CDynamicPostProcessSet, ATimedEntryFollowsItsCurveUntilItsEnd)
{
    CDynamicPostProcessSet set;
    SDynamicPostProcess* entry = Timed(4, 900.0f);
    entry->Age = 123.0f; // starts again from 0
    // Add takes ownership and sets the caller's pointer to null, so the age has to be written
    // before this call.
    set.Add(entry);
    EXPECT_EQ(entry, nullptr);
    struct Step
    {
        float advance;
        float weight;
    };
    // The ages are 0, 450 and 899 of 900. If the old age of 123 had been kept, the first weight
    // would be about 0.137 instead of 0.
    const Step steps[] = {{0.0f, 0.0f}, {450.0f, 0.5f}, {449.0f, 899.0f / 900.0f}};
    for (const Step& step : steps)
    {
        set.Update(step.advance);
        A2Array<C2PostProcess> first, second;
        set.CollectActive(first);
        // Collecting does not use up the entries, unlike the one-frame lights, so a second call in
        // the same frame returns equal ones.
        set.CollectActive(second); // both stages see the same entries
        ASSERT_EQ(first.GetCount(), 1);
        EXPECT_NEAR(first[0].Weight, step.weight, 1e-5f) << step.advance;
        EXPECT_EQ(first[0].Type, 20);
        ASSERT_EQ(second.GetCount(), 1);
        EXPECT_TRUE(first[0] == second[0]);
    }
    // The end is exclusive: an entry whose age reaches EndTime exactly is removed.
    set.Update(1.0f); // age 900: gone
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(CDynamicPostProcessSet, OneFrameEntriesLastAFrameAndIdsReplaceOrDelete)
{
    CDynamicPostProcessSet set;
    SDynamicPostProcess* first = Timed(3, 1000.0f);
    set.Add(first);
    SDynamicPostProcess* replacement = Timed(3, 1000.0f);
    replacement->PostProcess.Type = 2;
    set.Add(replacement); // the earlier entry under 3 is deleted (ASan would see a leak)
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.Find(3)->PostProcess.Type, 2);
    SDynamicPostProcess* none = nullptr;
    // A null entry is ignored; the count of two active entries below would show one that was
    // stored.
    set.Add(none);
    auto* once = new C2PostProcess();
    once->Type = 15;
    once->Weight = 0.7f;
    set.AddOneFrame(once);
    EXPECT_EQ(once, nullptr);
    A2Array<C2PostProcess> active;
    set.CollectActive(active);
    ASSERT_EQ(active.GetCount(), 2);
    EXPECT_EQ(active[1].Type, 15); // after the timed ones, with its own weight
    EXPECT_EQ(active[1].Weight, 0.7f);
    // An update drops the one-frame entries whatever its time step, while the timed entry is only
    // 16 into its 1000 and stays.
    set.Update(16.0f);
    EXPECT_EQ(set.GetOneFrameCount(), 0);
    set.Remove(9); // unknown: nothing
    EXPECT_EQ(set.GetCount(), 1);
    auto* again = new C2PostProcess();
    set.AddOneFrame(again);
    // Clear empties both the timed and the one-frame lists.
    set.Clear(); // what command 62 with id 0 does
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetOneFrameCount(), 0);
}

TEST(CDynamicPostProcessSet, IdsComeFromOneCounter)
{
    // The counter belongs to the program and other tests may have moved it, so only the step
    // between two ids and their not being 0 can be checked.
    const uint32_t a = NextDynamicPostProcessId();
    const uint32_t b = NextDynamicPostProcessId();
    EXPECT_EQ(b, a + 1);
    EXPECT_NE(a, 0u);
}
