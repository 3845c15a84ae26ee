/*
 * Runs trails and the set that owns them against a test device, inside a scene the fixture opens
 * and closes. Build turns a path into points whose shown values already equal their targets,
 * Retarget changes just the targets, Update moves the shown values towards them, and Render issues
 * the draw. The tests call them in that order, because the instance data and the shader time are
 * read after an Update. Draws are counted from the device's call record, which is cleared just
 * before the calls of interest.
 */
#include "render/environment/CTrail.h"

#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/VertexBufferBytes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{
A2Array<D3DXVECTOR2> TrailPath(std::initializer_list<D3DXVECTOR2> points)
{
    A2Array<D3DXVECTOR2> path;
    for (const D3DXVECTOR2& p : points)
        path.Add(p);
    return path;
}

// A straight path along x, as evenly spaced points 0, step, ..., length.
A2Array<D3DXVECTOR2> StraightTrailPath(float length, float step)
{
    A2Array<D3DXVECTOR2> path;
    // The slack of 0.001 keeps the end point when the repeated additions round slightly above
    // length. For 1000 and 200 the result is six points, 0 to 1000. The step must be above 0, or
    // the loop never ends.
    for (float x = 0.0f; x <= length + 0.001f; x += step)
        path.Add(D3DXVECTOR2(x, 0.0f));
    return path;
}

class TrailTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scene is ended while the device is still there, before the
        // base class tears down.
        device->EndScene();
        DeviceTest::TearDown();
    }
    uint64_t IndexedDraws() const { return Count(platform::D3DCall::DrawIndexedPrimitive); }
    float ParamValue(const char* name) const
    {
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        // Stays -1 when the parameter is unknown or holds fewer than four bytes, so a missing
        // parameter fails the comparison. For a vector just the first component is read.
        float value = -1.0f;
        if (param && param->m_buffer.size() >= 4)
            std::memcpy(&value, param->m_buffer.data(), 4);
        return value;
    }
};
} // namespace

TEST_F(TrailTest, PointCountFollowsThePathLength)
{
    struct Case
    {
        float length;
        // The whole fifties in the length plus two: 40 gives 0 + 2 = 2, 99 gives 1 + 2 = 3, 150
        // gives 3 + 2 = 5 and 1000 gives 20 + 2 = 22.
        int32_t points;
        bool drawn;
    };
    // One point per 50 units and the two ends; a two-point trail is one segment, never drawn.
    const Case cases[] = {{40.0f, 2, false}, {99.0f, 3, true}, {150.0f, 5, true}, {1000.0f, 22, true}};
    for (const Case& c : cases)
    {
        CTrail trail;
        trail.Build(TrailPath({{0.0f, 0.0f}, {c.length, 0.0f}}), 0xFF102030u);
        const auto& points = trail.GetPoints();
        // Stops the test on a wrong count, since the lines below index up to points - 1.
        ASSERT_EQ(points.GetCount(), c.points) << c.length;
        EXPECT_FLOAT_EQ(points[0].x, 0.0f);
        EXPECT_FLOAT_EQ(points[c.points - 1].x, c.length);
        EXPECT_FLOAT_EQ(points[c.points - 1].t, 1.0f);
        EXPECT_NEAR(points[c.points - 1].fDistance, c.length, 1e-3f);
        for (int32_t i = 1; i < c.points; ++i)
        {
            EXPECT_GT(points[i].x, points[i - 1].x) << c.length << " point " << i;
            // t is the share of the point's index, not of its distance: with five points it goes
            // 0, 0.25, 0.5, 0.75, 1.
            EXPECT_FLOAT_EQ(points[i].t, static_cast<float>(i) / static_cast<float>(c.points - 1));
            // A freshly built trail has nothing to close, so the Update below leaves its distances
            // alone.
            EXPECT_EQ(points[i].fTargetDistance, points[i].fDistance);
        }
        device->GetD3D()->ClearCallRecord();
        trail.Update(16.0f);
        trail.Render();
        // A trail of two points gets no instance buffer at all, and Render has to cope with that.
        EXPECT_EQ(trail.GetInstanceBuffer() != nullptr, c.drawn) << c.length;
        EXPECT_EQ(IndexedDraws(), c.drawn ? 1u : 0u) << c.length;
    }
}

// A path of 1000 would build 22 points, but a retargeted trail keeps the five it has. Target i
// lies at i / 5 of the new length, so the last one stops at 800 and not at 1000.
TEST_F(TrailTest, RetargetKeepsTheCountAndStopsOneStepShort)
{
    CTrail trail;
    trail.Build(TrailPath({{0.0f, 0.0f}, {150.0f, 0.0f}}), 0xFFFFFFFFu);
    ASSERT_EQ(trail.GetPoints().GetCount(), 5);
    // A copy, because GetPoints gives access to the trail's own array, which Retarget changes.
    const A2Array<CTrail::STrailPoint> before = trail.GetPoints();
    // Targets at s = i / 5 of 1000 fall on the path's corners, so they are exact.
    trail.Retarget(StraightTrailPath(1000.0f, 200.0f), 0x80FF0000u);
    const auto& points = trail.GetPoints();
    ASSERT_EQ(points.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(points[i].fTargetX, 200.0f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_FLOAT_EQ(points[i].fTargetY, 0.0f);
        EXPECT_NEAR(points[i].fTargetDistance, 200.0f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_EQ(points[i].x, before[i].x) << "shown positions wait for the update";
        EXPECT_EQ(points[i].fDistance, before[i].fDistance);
    }
    // The packed colour is alpha, red, green, blue from the top byte down, while the vector holds
    // red in x and alpha in w. 0x80FF0000 therefore gives x = 1 and w = 128 / 255, about 0.502.
    const D3DXVECTOR4& target = trail.GetTargetColour();
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    EXPECT_FLOAT_EQ(target.y, 0.0f);
    EXPECT_NEAR(target.w, 128.0f / 255.0f, 1e-6f);
}

TEST_F(TrailTest, UpdateClosesTheGapExponentially)
{
    CTrail trail;
    trail.Build(TrailPath({{0.0f, 0.0f}, {150.0f, 0.0f}}), 0xFF000000u);
    trail.Retarget(StraightTrailPath(1000.0f, 200.0f), 0xFF000000u);
    const A2Array<CTrail::STrailPoint> start = trail.GetPoints();

    trail.Update(0.0f);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(trail.GetPoints()[i].x, start[i].x) << "dt 0 moves nothing";
    // The shown red starts at 1 although Build was given black, so a new trail fades from white to
    // its colour.
    EXPECT_FLOAT_EQ(trail.GetColour().x, 1.0f);

    trail.Update(1000.0f);
    const float closed = 1.0f - std::pow(1.001f, -1000.0f); // 63.2 %
    // Point 0 is left out: it starts at 0 and its target is 0, so the ratio would be 0 / 0.
    for (int32_t i = 1; i < 5; ++i)
    {
        const auto& p = trail.GetPoints()[i];
        EXPECT_NEAR((p.x - start[i].x) / (p.fTargetX - start[i].x), closed, 1e-3f) << i;
        EXPECT_NEAR((p.fDistance - start[i].fDistance) / (p.fTargetDistance - start[i].fDistance), closed, 1e-3f);
    }
    // Red goes from 1 to 0 by the same share as the positions, leaving about 0.368. Alpha is 1 at
    // both ends and does not move.
    EXPECT_NEAR(trail.GetColour().x, 1.0f - closed, 1e-3f);
    EXPECT_FLOAT_EQ(trail.GetColour().w, 1.0f);
    EXPECT_FLOAT_EQ(trail.GetTime(), 1000.0f);
}

TEST_F(TrailTest, InstancesCarryNeighboursAndTheDrawUsesThem)
{
    CTrail trail;
    trail.Build(TrailPath({{10.0f, 20.0f}, {160.0f, 20.0f}}), 0xFF336699u);
    trail.Update(2000.0f);
    ASSERT_EQ(trail.GetSegmentCount(), 4);
    const std::vector<float> f = VertexBufferFloats(trail.GetInstanceBuffer());
    ASSERT_EQ(f.size(), 4u * 16u);
    const auto& p = trail.GetPoints();
    for (int32_t s = 0; s < 4; ++s)
    {
        // Each segment takes 16 floats: its start position from 0, its end from 3, t and distance
        // of both ends from 6 to 9, the point before from 10 and the point after from 13.
        const float* in = f.data() + s * 16;
        EXPECT_EQ(in[0], p[s].x);
        EXPECT_EQ(in[3], p[s + 1].x);
        EXPECT_EQ(in[6], p[s].t);
        EXPECT_EQ(in[7], p[s].fDistance);
        EXPECT_EQ(in[8], p[s + 1].t);
        EXPECT_EQ(in[9], p[s + 1].fDistance);
    }
    // Outside the trail the ends are mirrored through themselves.
    EXPECT_FLOAT_EQ(f[10], 2.0f * p[0].x - p[1].x);
    EXPECT_FLOAT_EQ(f[11], 20.0f);
    EXPECT_EQ(f[16 + 10], p[0].x);
    // Segment 3 starts at float 48. It has no point after its end, so point 3 is mirrored through
    // point 4.
    EXPECT_FLOAT_EQ(f[3 * 16 + 13], 2.0f * p[4].x - p[3].x);

    device->GetD3D()->ClearCallRecord();
    trail.Render();
    EXPECT_EQ(IndexedDraws(), 1u);
    EXPECT_FLOAT_EQ(ParamValue("g_fTrailTimer"), 1.0f);
    // Red raised to 2.2 on its way to 0x33 / 255.
    EXPECT_GT(trail.GetColour().x, 0x33 / 255.0f);
    // After 2000 the red is about 0.2 + 0.8 x 0.135 = 0.308, and the shader gets about 0.075.
    EXPECT_NEAR(ParamValue("g_vTrailColor"), std::pow(trail.GetColour().x, 2.2f), 1e-5f);
    EXPECT_EQ(ParamValue("g_vTrailRND"), trail.GetRandom());
}

TEST_F(TrailTest, DamagedPathsBuildNothingAndRepeatsAreSteppedOver)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        A2Array<D3DXVECTOR2> path;
        // A damaged path gives 0 points. The repeated points add no length, so that path counts as
        // 200 long: 4 + 2 = 6.
        int32_t points;
    };
    const Case cases[] = {
        {"empty", TrailPath({}), 0},
        {"one point", TrailPath({{5.0f, 5.0f}}), 0},
        {"not a number", TrailPath({{0.0f, 0.0f}, {nan, 0.0f}, {200.0f, 0.0f}}), 0},
        {"infinite", TrailPath({{0.0f, 0.0f}, {inf, 0.0f}}), 0},
        {"too long", TrailPath({{0.0f, 0.0f}, {4.0e9f, 0.0f}}), 0},
        {"repeated points", TrailPath({{0.0f, 0.0f}, {0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 0.0f}, {200.0f, 0.0f}}),
         6},
    };
    for (const Case& c : cases)
    {
        CTrail trail;
        trail.Build(c.path, 0xFFFFFFFFu);
        ASSERT_EQ(trail.GetPoints().GetCount(), c.points) << c.name;
        for (const auto& p : trail.GetPoints())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.fDistance)) << c.name;
    }
    A2Array<D3DXVECTOR2> many;
    // The inclusive bound makes kMaxPathPoints + 1 points, one more than Build accepts.
    for (int32_t i = 0; i <= CTrail::kMaxPathPoints; ++i)
        many.Add(D3DXVECTOR2(static_cast<float>(i), 0.0f));
    CTrail trail;
    trail.Build(many, 0xFFFFFFFFu);
    EXPECT_EQ(trail.GetPoints().GetCount(), 0);
}

TEST_F(TrailTest, TheSetOwnsItsTrailsById)
{
    CTrailSet set;
    set.SetTrail(7, TrailPath({{0.0f, 0.0f}, {150.0f, 0.0f}}), 0xFFFFFFFFu);
    set.SetTrail(3, TrailPath({{0.0f, 0.0f}, {300.0f, 0.0f}}), 0xFFFFFFFFu);
    ASSERT_EQ(set.GetTrails().GetCount(), 2);
    CTrail* seven = set.GetTrails().FindValue(7);
    // A known id retargets the trail it has.
    set.SetTrail(7, StraightTrailPath(1000.0f, 200.0f), 0xFF000000u);
    // The same address shows that the trail was kept and not replaced, which is also why it still
    // has five points and a last target of 800.
    EXPECT_EQ(set.GetTrails().FindValue(7), seven);
    EXPECT_EQ(seven->GetPoints().GetCount(), 5);
    EXPECT_NEAR(seven->GetPoints()[4].fTargetX, 800.0f, 1e-3f);

    set.Update(16.0f);
    device->GetD3D()->ClearCallRecord();
    set.Render();
    // Both trails have more than two points, so each is drawn, with one call apiece.
    EXPECT_EQ(IndexedDraws(), 2u);

    set.Remove(99);
    EXPECT_EQ(set.GetTrails().GetCount(), 2);
    set.Remove(3);
    EXPECT_EQ(set.GetTrails().GetCount(), 1);
    set.SetTrail(5, TrailPath({{0.0f, 0.0f}, {150.0f, 0.0f}}), 0xFFFFFFFFu);
    // Id 0 removes everything: trails 7 and 5 are both in the set before this call.
    set.Remove(0);
    EXPECT_TRUE(set.GetTrails().IsEmpty());
}
