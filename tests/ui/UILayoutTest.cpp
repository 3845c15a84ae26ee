// Layout space to screen: anchors, rounding, the window offset and the draw transform.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

namespace
{
// Checks how layout coordinates, designed for 1920 x 1080, become screen pixels and what is
// derived from them. Tables of cases set a screen size, place an element and compare its screen
// rectangle with pixels worked out by hand; the static conversions of the manager have to agree.
// Later tests build on that rectangle: the window offset is added to it, the draw transform is
// made from it, and clip rectangles are intersected along the chain of parents. The screen size is
// shared through the harness, so it is set before an element is placed.
struct RectCase
{
    int32_t screenWidth, screenHeight;
    C2Rect layout;
    uint32_t anchors;
    C2Rect expected;
};

// Uses EXPECT so that a failure still reports the other three edges.
void ExpectRect(const C2Rect& actual, const C2Rect& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}
} // namespace

TEST(UILayout, ElementRectanglesFollowTheirAnchors)
{
    // At 1024 x 768 the anchored scale is 0.64. With 17 the distance from the top left is scaled:
    // 100 becomes 64. With 34 it is the distance from the bottom right: 1024 - (1920 - 1820) *
    // 0.64 = 960. With 0 the top is 100 * 768 / 1080 = 71, and the right edge is 1024 - 1720 *
    // 0.64 = -76.8, which lands on -76, left of the left edge.
    const RectCase cases[] = {
        {1024, 768, {100, 100, 200, 200}, 17, {64, 64, 128, 128}},
        {1024, 768, {1820, 980, 1920, 1080}, 34, {960, 704, 1024, 768}},
        // Anchors 0 stretch the top-left and put the bottom-right at the bottom right.
        {1024, 768, {100, 100, 200, 200}, 0, {64, 71, -76, 205}},
        {1024, 768, {0, 0, 1920, 1080}, 0, {0, 0, 1024, 768}},
        {1920, 1080, {100, 100, 200, 200}, 17, {100, 100, 200, 200}},
        {1920, 1080, {1820, 980, 1920, 1080}, 34, {1820, 980, 1920, 1080}},
        {1920, 1080, {0, 0, 1920, 1080}, 0, {0, 0, 1920, 1080}},
        {2560, 1080, {1820, 980, 1920, 1080}, 34, {2460, 980, 2560, 1080}},
        {2560, 1080, {100, 100, 200, 200}, 17, {100, 100, 200, 200}},
    };
    UIHarness harness(1024, 768);
    for (const RectCase& c : cases)
    {
        // Size and anchors are in place before SetRect, so the expected pixels do not depend on a
        // later recalculation.
        harness.SetScreenSize(c.screenWidth, c.screenHeight);
        C2UIDummy element;
        element.SetAnchorFlags(c.anchors);
        element.SetRect(c.layout);
        ExpectRect(element.GetScreenRect(), c.expected, "element");
        C2Rect converted = c.layout;
        // Converts in place, so it works on a copy and leaves the table's rectangle for the
        // messages.
        C2UI::RectLayoutToScreen(converted, c.anchors);
        ExpectRect(converted, c.expected, "manager");
    }
}

TEST(UILayout, PointsConvertBothWays)
{
    UIHarness harness(1024, 768);
    struct Case
    {
        int32_t w, h;
        float x, y;
        uint32_t flags;
        float ex, ey;
    };
    const Case cases[] = {
        {1024, 768, 960.0f, 540.0f, 4 | 8, 512.0f, 384.0f},
        {2560, 1080, 960.0f, 540.0f, 4 | 8, 1280.0f, 540.0f},
    };
    for (const Case& c : cases)
    {
        harness.SetScreenSize(c.w, c.h);
        float x = c.x, y = c.y;
        C2UI::LayoutToScreen(x, y, c.flags);
        EXPECT_NEAR(x, c.ex, 1e-3f);
        EXPECT_NEAR(y, c.ey, 1e-3f);
    }
    // The inverse undoes the scaling and the horizontal anchors (2 adds 320, 4 adds 160).
    harness.SetScreenSize(1024, 768);
    // For 0x12 the point 1820 goes to pixel 960; back again, 960 / 0.64 = 1500, and the 320
    // restores 1820. Without that term the round trip would be short by 320.
    for (uint32_t flags : {0x11u, 0x12u, 0x14u})
    {
        float x = 1820.0f, y = 100.0f;
        C2UI::LayoutToScreen(x, y, flags);
        C2UI::ScreenToLayout(x, y, flags);
        EXPECT_NEAR(x, 1820.0f, 1e-2f) << flags;
        EXPECT_NEAR(y, 100.0f, 1e-2f) << flags;
    }
    // No screen yet: everything lands on the origin instead of dividing by zero.
    harness.SetScreenSize(0, 0);
    float x = 500.0f, y = 500.0f;
    C2UI::ScreenToLayout(x, y, 17);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    C2UIDummy element;
    element.SetRect(C2Rect(100, 100, 200, 200));
    EXPECT_EQ(element.GetDrawTransform()._41, 0.0f);
    EXPECT_EQ(element.GetDrawTransform()._42, 0.0f);
}

TEST(UILayout, PositionsRoundHalfUpWithTheGuard)
{
    UIHarness harness(1920, 1080);
    struct Case
    {
        float x;
        int32_t expected;
    };
    // The table fits adding 0.51 to a positive and 0.49 to a negative value and then dropping the
    // fraction: 10.49 gives 11.0 and so 11, 10.4899 stays at 10, and -1.5 gives -1.01 and so -1.
    const Case cases[] = {{10.49f, 11}, {10.4899f, 10}, {2.4999f, 3}, {-0.6f, 0},
                          {-1.0f, 0},   {-1.5f, -1},    {-10.49f, -10}};
    for (const Case& c : cases)
    {
        C2UIDummy element;
        element.SetRect(C2Rect(0, 0, 10, 10));
        element.SetPosition(c.x, 0.0f, 17);
        EXPECT_EQ(element.GetLayoutRect().left, c.expected) << c.x;
        // Moving keeps the size: the right edge follows the rounded left edge instead of being
        // rounded by itself.
        EXPECT_EQ(element.GetLayoutRect().right, c.expected + 10) << c.x;
    }
    // Out-of-range and NaN positions saturate instead of overflowing.
    C2UIDummy element;
    element.SetPosition(std::numeric_limits<float>::quiet_NaN(), 1e30f, 17);
    EXPECT_EQ(element.GetLayoutRect().left, 0);
    EXPECT_EQ(element.GetLayoutRect().top, INT32_MAX);
}

TEST(UILayout, WindowPositionShiftsItsElements)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 90);
    auto* element = new C2UIDummy();
    window->AddElement(element, 1);
    element->SetRect(C2Rect(100, 100, 200, 200));
    // 100.4 * 0.64 = 64.256 and 50.6 * 0.64 = 32.384 become the whole pixels 64 and 32. The
    // element's own left edge is 64, so it ends at 128, while its layout rectangle stays as it
    // was.
    window->SetPosition(100.4f, 50.6f);
    EXPECT_EQ(window->GetScreenX(), 64.0f);
    EXPECT_EQ(window->GetScreenY(), 32.0f);
    ExpectRect(element->GetScreenRect(), C2Rect(128, 96, 192, 160), "element");
    ExpectRect(element->GetLayoutRect(), C2Rect(100, 100, 200, 200), "layout");
}

TEST(UILayout, DrawTransformScalesAndPlacesTheScreenRectangle)
{
    UIHarness harness(1024, 768);
    C2UIDummy element;
    element.SetAnchorFlags(34);
    element.SetRect(C2Rect(1820, 980, 1920, 1080));
    // The scale is in pixels (1024 - 960 = 64), but the translation is a fraction of the screen,
    // taken half a pixel inside the edge.
    const D3DXMATRIX& m = element.GetDrawTransform();
    EXPECT_FLOAT_EQ(m._11, 64.0f);
    EXPECT_FLOAT_EQ(m._22, 64.0f);
    EXPECT_FLOAT_EQ(m._33, 0.2f);
    EXPECT_FLOAT_EQ(m._41, 960.5f / 1024.0f);
    EXPECT_FLOAT_EQ(m._42, 704.5f / 768.0f);
    // Mirroring negates the width and moves the origin to the right edge, so the element still
    // covers the same pixels.
    element.SetMirrored(true);
    EXPECT_FLOAT_EQ(element.GetDrawTransform()._11, -64.0f);
    EXPECT_FLOAT_EQ(element.GetDrawTransform()._41, 1024.5f / 1024.0f);
}

TEST(UILayout, ClipRectanglesNestThroughParents)
{
    UIHarness harness(1920, 1080);
    C2UIDummy grandParent, parent, child;
    grandParent.AddChild(&parent);
    parent.AddChild(&child);
    child.SetRect(C2Rect(0, 0, 100, 100));
    C2Rect clip;
    EXPECT_FALSE(child.GetRenderClipRect(clip));
    grandParent.SetClipRect(C2Rect(10, 10, 50, 50), true);
    ASSERT_TRUE(child.GetRenderClipRect(clip));
    ExpectRect(clip, C2Rect(10, 10, 50, 50), "clipped by the grandparent");
    // An unclipped parent with an emptied rectangle hides everything below it.
    parent.SetClipRect(C2Rect(0, 0, 1920, 1080), false);
    // True means that a clip applies, not that something is left to see: here the area is empty.
    ASSERT_TRUE(child.GetRenderClipRect(clip));
    EXPECT_EQ(clip.right - clip.left, 0);
    EXPECT_EQ(clip.bottom - clip.top, 0);
}

// A parent whose clip is held for a drawing pass gives its children the same
// clips as the full walk, and lets go of it afterwards.
TEST(UILayout, AFrozenParentClipMatchesTheWalk)
{
    UIHarness harness(1920, 1080);
    C2UIDummy grandParent, parent, child;
    grandParent.AddChild(&parent);
    parent.AddChild(&child);
    child.SetRect(C2Rect(0, 0, 100, 100));
    grandParent.SetClipRect(C2Rect(10, 10, 500, 500), true);
    child.SetClipRect(C2Rect(20, 0, 300, 40), true);
    // The clips intersect: left max(10, 20) = 20, top max(10, 0) = 10, right min(500, 300) = 300,
    // bottom min(500, 40) = 40. The result is kept by value for the comparisons below.
    const C2Rect walked = child.GetEffectiveClipRect();
    ExpectRect(walked, C2Rect(20, 10, 300, 40), "walked");

    const C2Rect held = parent.GetEffectiveClipRect();
    parent.FreezeEffectiveClip(&held);
    ExpectRect(child.GetEffectiveClipRect(), walked, "with the parent held");
    child.FreezeEffectiveClip(&walked);
    ExpectRect(child.GetEffectiveClipRect(), walked, "with the child held");
    // Null lets go of a held clip. Both are released before the grandparent changes, as a clip
    // still held would go on giving the old result.
    child.FreezeEffectiveClip(nullptr);
    parent.FreezeEffectiveClip(nullptr);

    grandParent.SetClipRect(C2Rect(10, 10, 30, 500), true);
    ExpectRect(child.GetEffectiveClipRect(), C2Rect(20, 10, 30, 40), "after letting go");
}
