/*
 * Checks the sample graph and the runtime profiler against a clock that moves only when a test
 * advances it, so that times come out exact. Samples enter a graph through its timer or as plain
 * values; Render then shows the current slot, rebuilds the line and moves on to the next slot. The
 * profiler builds a tree from nested Begin and End calls, and its Render turns that tree into a
 * sorted snapshot with text positions. The fixture keeps a scene open around each test because
 * both kinds of Render draw on the device.
 */
#include "render/deferred/C2DebugGraph.h"

#include "platform/Clock.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/VertexBufferBytes.h"

#include <gtest/gtest.h>

namespace
{
class DebugGraphTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because BeginScene below needs its device.
        DeviceTest::SetUp();
        platform::SetClockSource(&clock);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    }
    void TearDown() override
    {
        device->EndScene();
        // The clock is a member of this fixture, so the global pointer to it is dropped before the
        // member is destroyed.
        platform::SetClockSource(nullptr);
        DeviceTest::TearDown();
    }
    std::unique_ptr<C2DebugGraph> MakeGraph(int32_t samples, int32_t unit)
    {
        // The corners (10, 20) and (110, 120) are the source of the rectangle numbers in
        // LinesLieInTheRectangle.
        return std::make_unique<C2DebugGraph>(C2String(u"G"), samples, 0xFF4080C0u, D3DXVECTOR2(10.0f, 20.0f),
                                              D3DXVECTOR2(110.0f, 120.0f), unit);
    }
    platform::SteppedClock clock{1000000};
};

C2String ProfilerName(const char16_t* text)
{
    return C2String(text);
}
} // namespace

TEST_F(DebugGraphTest, SampleCountsAndTimers)
{
    // Counts below 2 are raised to 2, the fewest points that make a line.
    EXPECT_EQ(MakeGraph(1, 1)->GetSampleCount(), 2);
    EXPECT_EQ(MakeGraph(0, 1)->GetSampleCount(), 2);
    EXPECT_EQ(MakeGraph(300, 1)->GetSampleCount(), 300);

    auto graph = MakeGraph(10, C2DebugGraph::kUnitMilliseconds);
    graph->StopTimer(); // not running: nothing stored
    EXPECT_EQ(graph->GetCurrentSample(), 0.0f);
    EXPECT_FALSE(graph->IsChanged());
    graph->StartTimer();
    clock.AdvanceMilliseconds(20);
    graph->StopTimer();
    EXPECT_FLOAT_EQ(graph->GetCurrentSample(), 0.02f);
    // The default smoothing gives a new sample a weight of one tenth: 0.1 x 0.02 on top of a
    // previous 0 is 0.002.
    EXPECT_FLOAT_EQ(graph->GetSmoothedSample(0), 0.002f);
    EXPECT_TRUE(graph->IsChanged());
    EXPECT_FALSE(graph->IsRunning());
    graph->StartTimer();
    clock.AdvanceMilliseconds(10);
    graph->AddElapsed();
    // A second run adds to the slot instead of replacing it: 0.02 s + 0.01 s. Only Render begins a
    // new slot.
    EXPECT_FLOAT_EQ(graph->GetCurrentSample(), 0.03f);

    graph->Render();
    EXPECT_EQ(graph->GetWriteIndex(), 1);
    EXPECT_EQ(graph->GetCurrentSample(), 0.0f);
    // The slot before the write index is shown, in milliseconds.
    EXPECT_FLOAT_EQ(graph->GetShownValues().fMaximum, 30.0f);
    EXPECT_EQ(graph->GetShownValues().sSuffix, C2String(u" ms"));
    EXPECT_EQ(graph->GetRenderCount(), 1);
}

TEST_F(DebugGraphTest, UnitsScaleTheShownValues)
{
    struct Case
    {
        int32_t unit;
        float last, smoothed;
        float shownLast, shownSmoothed;
        const char16_t* suffix;
    };
    // Hertz turns only the smoothed time into a rate, 1 / 0.02 = 50, and leaves 0 at 0 instead of
    // dividing by it. Megahertz gives 1000 / 4 = 250. Bytes move to the next unit only above 10 x
    // 1024, so 10240 stays and 10241 becomes KBytes. The last value picks the unit and the
    // smoothed one is divided alike: an infinite last value runs through all five divisions by
    // 1024, past the last suffix, and takes the smoothed 1 with it.
    const Case cases[] = {
        {C2DebugGraph::kUnitSeconds, 2.0f, 2.0f, 2.0f, 2.0f, u" s"},
        {C2DebugGraph::kUnitHertz, 0.02f, 0.02f, 0.02f, 50.0f, u" Hz"},
        {C2DebugGraph::kUnitHertz, 0.0f, 0.0f, 0.0f, 0.0f, u" Hz"},
        {C2DebugGraph::kUnitMegahertz, 4.0f, 4.0f, 4.0f, 250.0f, u" MHz"},
        {C2DebugGraph::kUnitBytes, 10240.0f, 10240.0f, 10240.0f, 10240.0f, u"Bytes"},
        {C2DebugGraph::kUnitBytes, 10241.0f, 10241.0f, 10241.0f / 1024.0f, 10241.0f / 1024.0f, u"KBytes"},
        {C2DebugGraph::kUnitBytes, 3.0e7f, 3.0e7f, 3.0e7f / 1048576.0f, 3.0e7f / 1048576.0f, u"MBytes"},
        {C2DebugGraph::kUnitBytes, INFINITY, 1.0f, INFINITY, 1.0f / 1099511627776.0f / 1024.0f, u""},
        {C2DebugGraph::kUnitNumber, 7.0f, 7.0f, 7.0f, 7.0f, u""},
    };
    for (const Case& c : cases)
    {
        const C2DebugGraph::SShownValues shown = C2DebugGraph::ShowValues(c.unit, c.last, c.smoothed, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(shown.fLast, c.shownLast) << c.unit << " " << c.last;
        EXPECT_FLOAT_EQ(shown.fSmoothed, c.shownSmoothed) << c.unit << " " << c.last;
        EXPECT_EQ(shown.sSuffix, C2String(c.suffix)) << c.unit << " " << c.last;
    }
    // Through a graph: a stored 0.02 in hertz shows 50, a stored 0 shows 0.
    auto graph = MakeGraph(4, C2DebugGraph::kUnitHertz);
    // The added value reaches the shown figure at full weight, 1 / 0.02 = 50, whereas a timed
    // sample counts for a tenth.
    graph->AddValue(0.02f);
    graph->Render();
    EXPECT_FLOAT_EQ(graph->GetShownValues().fSmoothed, 50.0f);
    graph->Render();
    EXPECT_FLOAT_EQ(graph->GetShownValues().fSmoothed, 0.0f);
}

TEST_F(DebugGraphTest, LinesLieInTheRectangle)
{
    auto graph = MakeGraph(5, C2DebugGraph::kUnitNumber);
    const float bottom = graph->GetRectangle()[3];
    const float top = graph->GetRectangle()[1];
    // The edges are pulled inwards: left is 10 + 1.49, bottom is 120 - 0.51.
    EXPECT_FLOAT_EQ(graph->GetRectangle()[0], 11.49f);
    EXPECT_FLOAT_EQ(bottom, 119.49f);
    // All samples 0: every vertex on the bottom line.
    graph->Render();
    std::vector<float> v = VertexBufferFloats(graph->GetValueBuffer());
    // Five samples of four floats each, x at offset 0 and y at offset 1. v[16] is therefore the x
    // of the fifth vertex, which has to reach the right edge.
    ASSERT_EQ(v.size(), 20u);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i) * 4 + 1], bottom) << i;
    EXPECT_FLOAT_EQ(v[16], graph->GetRectangle()[2]);

    // The scale follows the maximum by halves; a range of 0 keeps the line on the bottom.
    graph->AddValue(8.0f);
    graph->Render(); // scale range still 0 when the line was built
    v = VertexBufferFloats(graph->GetValueBuffer());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i) * 4 + 1], bottom) << i;
    EXPECT_EQ(graph->GetMaximum(), 8.0f);
    graph->Render(); // scale 0..4 now: 8 is twice the height above the bottom
    v = VertexBufferFloats(graph->GetValueBuffer());
    // Each line is built with the range left by the Render before it. After the 8 the range went
    // halfway from 0 to 8, to 4, so 8 / 4 puts the point two heights up, above the rectangle. It
    // is vertex 1 because the first Render had closed slot 0.
    EXPECT_FLOAT_EQ(v[1 * 4 + 1], bottom - (bottom - top) * 2.0f);
    for (float f : v)
        EXPECT_TRUE(std::isfinite(f));
    const std::vector<float> cursor = VertexBufferFloats(graph->GetCursorBuffer());
    ASSERT_EQ(cursor.size(), 8u);
    // Three Renders have moved the write index to 3. The cursor divides the width by the sample
    // count 5, not by the 4 gaps between the vertices: 11.49 + 98 x 3 / 5 = 70.29.
    EXPECT_FLOAT_EQ(cursor[0], 11.49f + (109.49f - 11.49f) * 3.0f / 5.0f);

    // Background, outline, values and cursor: four draws.
    D3D()->ClearCallRecord();
    graph->Render();
    // The record was cleared just before, so this counts one Render alone; as a lower bound it
    // allows for further draws.
    EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive) >= 4u, true);
}

TEST_F(DebugGraphTest, SmoothingWeights)
{
    auto graph = MakeGraph(4, C2DebugGraph::kUnitNumber);
    // Weights are clamped to 0..1. With -1 taken as 0 the smoothed sample stays at 0; with 2 taken
    // as 1 it becomes the value itself, 10, where an unclamped 2 would give 20.
    graph->SetSmoothing(-1.0f);
    graph->SetValue(10.0f);
    EXPECT_FLOAT_EQ(graph->GetSmoothedSample(0), 0.0f);
    graph->SetSmoothing(2.0f);
    graph->SetValue(10.0f);
    EXPECT_FLOAT_EQ(graph->GetSmoothedSample(0), 10.0f);
    // Raises the raw sample from 10 to 11 and smooths again, still at weight 1, so both agree.
    graph->AddToSample(1.0f);
    EXPECT_FLOAT_EQ(graph->GetRawSample(0), 11.0f);
    EXPECT_FLOAT_EQ(graph->GetSmoothedSample(0), 11.0f);
}

TEST_F(DebugGraphTest, ProfilerBuildsATreeAndShowsASnapshot)
{
    // 14 is the height of a text row; a character counts as half of that, 7, and the positions
    // checked below are built from these two.
    CRuntimeProfiler profiler(D3DXVECTOR4(0.0f, 0.0f, 600.0f, 480.0f), 14);
    EXPECT_EQ(profiler.GetCharacterWidth(), 7);
    profiler.Begin(ProfilerName(u"a"));
    clock.AdvanceMilliseconds(3);
    // Begun while "a" is still open, so it becomes a child of "a"; "c", begun after both have
    // ended, becomes a sibling.
    profiler.Begin(ProfilerName(u"b"));
    clock.AdvanceMilliseconds(2);
    profiler.End(ProfilerName(u"b"), false);
    profiler.End(ProfilerName(u"a"), false);
    profiler.Begin(ProfilerName(u"c"));
    clock.AdvanceMilliseconds(9);
    profiler.End(ProfilerName(u"x"), false); // not the current entry: nothing
    EXPECT_EQ(profiler.GetCurrent()->sName, C2String(u"c"));
    profiler.End(ProfilerName(u"c"), false);
    // Found by name under the root, so "a" keeps its child and its place before "c". Its earlier 5
    // ms are lost, and the new run takes no clock time.
    profiler.Begin(ProfilerName(u"a")); // the same child again
    profiler.End(ProfilerName(u"a"), false);

    const auto* root = profiler.GetRoot();
    ASSERT_NE(root->pFirstChild, nullptr);
    const auto* a = root->pFirstChild;
    EXPECT_EQ(a->sName, C2String(u"a"));
    ASSERT_NE(a->pFirstChild, nullptr);
    EXPECT_EQ(a->pFirstChild->sName, C2String(u"b"));
    EXPECT_EQ(a->pFirstChild->nDepth, 1);
    EXPECT_EQ(a->pFirstChild->nMicroseconds, 2000u);
    ASSERT_NE(a->pNextSibling, nullptr);
    EXPECT_EQ(a->pNextSibling->sName, C2String(u"c"));
    EXPECT_EQ(a->pNextSibling->pNextSibling, nullptr);
    EXPECT_EQ(a->nMicroseconds, 0u) << "a second Begin starts the time again";
    EXPECT_EQ(a->pNextSibling->nMicroseconds, 9000u);

    // The first draw takes the snapshot: sorted, larger first.
    clock.AdvanceMilliseconds(600);
    profiler.Render(true);
    const auto* shown = CRuntimeProfiler::GetSnapshot();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pFirstChild->sName, C2String(u"c"));
    // Taking the snapshot opens a new period: the frame count is back at 0 and the live tree is
    // empty, while the old entries can still be read through the snapshot.
    EXPECT_EQ(profiler.GetFrameCount(), 0);
    EXPECT_EQ(profiler.GetRoot()->pFirstChild, nullptr);
    const auto& names = profiler.GetDrawnNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].sText, C2String(u"c"));
    EXPECT_EQ(names[0].x, 2);
    EXPECT_EQ(names[0].y, 14 + 1) << "row 0 is the root's, left empty";
    EXPECT_EQ(names[2].sText, C2String(u"b"));
    // Names are listed depth first, c, a, b, and indented by three characters per level: 1 x 3 x 7
    // + 2 = 23 for "b".
    EXPECT_EQ(names[2].x, 1 * 3 * 7 + 2);
    const auto& times = profiler.GetDrawnTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0].sText, C2String(u"9.00ms"));
    EXPECT_EQ(times[2].sText, C2String(u"2.00ms"));
    // w = the largest name length + depth x 3 x width: 1 + 21 for "b".
    EXPECT_EQ(times[0].x, (22 + 50) * 7 / 2 + 2);

    // Within 500 ms the snapshot stays; hidden, nothing is timed.
    clock.AdvanceMilliseconds(100);
    profiler.Render(true);
    EXPECT_EQ(CRuntimeProfiler::GetSnapshot(), shown);
    profiler.SetVisible(false);
    profiler.Begin(ProfilerName(u"d"));
    // The snapshot had already emptied the tree, so a null child shows that Begin added no entry
    // while hidden.
    EXPECT_EQ(profiler.GetRoot()->pFirstChild, nullptr);
}

TEST_F(DebugGraphTest, SortKeepsTiesInOrder)
{
    using Entry = CRuntimeProfiler::SRuntimeProfilerEntry;
    Entry root;
    Entry e[4];
    const uint32_t times[4] = {5, 9, 5, 9};
    for (int32_t i = 0; i < 4; ++i)
    {
        e[i].nMicroseconds = times[i];
        e[i].pNextSibling = i < 3 ? &e[i + 1] : nullptr;
    }
    root.pFirstChild = &e[0];
    CRuntimeProfiler::SortEntries(&root);
    std::vector<const Entry*> order;
    for (const Entry* at = root.pFirstChild; at; at = at->pNextSibling)
        order.push_back(at);
    // Larger times come first and equal ones keep their order, giving 9, 9, 5, 5. Comparing
    // addresses also shows that the entries are relinked, not copied.
    EXPECT_EQ(order, (std::vector<const Entry*>{&e[1], &e[3], &e[0], &e[2]}));
    // The time is divided by the second argument: 1500 microseconds over 3 are 500, or 0.50 ms.
    EXPECT_EQ(CRuntimeProfiler::FormatTime(1500, 3), C2String(u"0.50ms"));
}
