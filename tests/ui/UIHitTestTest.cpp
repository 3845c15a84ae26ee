// Hit testing excludes the right and bottom edges; the click report includes them.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

// Checks which cursor positions count as being on an element. HitTest judges by the rectangle, the
// manager's capture and, in the second test, a bit mask, while UpdateFrame turns a click flag into
// the number that GetClickReport returns. The capture is held by the manager and shared by both
// elements, so it has to be released before the ordinary hit test applies again.
TEST(UIHitTest, EdgesOfHitTestAndClickReport)
{
    struct Case
    {
        float x, y;
        bool hit;
        int32_t report;
    };
    // At x = 20.0 the point misses the rectangle 10..20 but is still reported as 63; at 20.5 it is
    // neither hit nor reported.
    const Case cases[] = {
        {10.0f, 10.0f, true, 63}, {19.99f, 15.0f, true, 63}, {20.0f, 15.0f, false, 63},
        {15.0f, 20.0f, false, 63}, {20.5f, 15.0f, false, 0},
    };
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 91);
    auto* element = new C2UIDummy();
    auto* other = new C2UIDummy();
    window->AddElement(element, 1);
    window->AddElement(other, 2);
    element->SetScreenRect(C2Rect(10, 10, 20, 20));
    other->SetScreenRect(C2Rect(0, 0, 5, 5));
    for (const Case& c : cases)
    {
        C2MouseParams mouse;
        mouse.x = c.x;
        mouse.y = c.y;
        mouse.bClicked[0] = true;
        EXPECT_EQ(element->HitTest(&mouse), c.hit) << c.x << ", " << c.y;
        element->UpdateFrame(16.0f, &mouse, nullptr);
        EXPECT_EQ(element->GetClickReport(), c.report) << c.x << ", " << c.y;
    }
    C2MouseParams inside;
    inside.x = 12.0f;
    inside.y = 12.0f;
    // The point lies inside element, yet element misses while other holds the capture, and a
    // second capture is refused until the first is released.
    ASSERT_TRUE(harness.UI().CaptureElement(other));
    EXPECT_FALSE(element->HitTest(&inside));
    EXPECT_FALSE(harness.UI().CaptureElement(element));
    harness.UI().ReleaseCapture();
    EXPECT_TRUE(element->HitTest(&inside));
    // The cursor search finds the topmost element by draw order.
    auto* cover = new C2UIDummy();
    window->AddElement(cover, 3);
    cover->SetScreenRect(C2Rect(0, 0, 100, 100));
    cover->SetDrawOrder(5);
    EXPECT_EQ(window->FindFocusElement(&inside, true), cover);
    EXPECT_EQ(window->GetFocusElement(), cover);
    cover->SetDrawOrder(-5);
    EXPECT_EQ(window->FindFocusElement(&inside, false), element);
}

namespace
{
// Stands in for an element that took a mask from the registry.
class MaskedDummy : public C2UIDummy
{
public:
    void UseMask(C2SenseMap* map) { m_pSenseMap = map; }
};
} // namespace

TEST(UIHitTest, SenseMappedElementIsHitOnlyOnSetPixels)
{
    C2SenseMap map;
    map.Create(10, 3);
    map.SetBit(9, 2, true);
    EXPECT_TRUE(map.GetBit(9, 2));
    EXPECT_FALSE(map.GetBit(10, 0));
    // 10 * 3 = 30 bits are rounded up to 32 for the map as a whole, not row by row.
    EXPECT_EQ(map.GetBitCount(), 32u);
    UIHarness harness(1024, 768);
    MaskedDummy element;
    element.SetScreenRect(C2Rect(0, 0, 100, 30));
    element.UseMask(&map);
    C2MouseParams mouse;
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The 100 x 30 rectangle maps onto 10 x 3 cells: (95, 25) reads the set bit (9, 2), (89, 25)
    // reads (8, 2), which is clear.
    for (const Case& c : {Case{95.0f, 25.0f, true}, Case{5.0f, 5.0f, false}, Case{89.0f, 25.0f, false}})
    {
        mouse.x = c.x;
        mouse.y = c.y;
        EXPECT_EQ(element.HitTest(&mouse), c.hit) << c.x << ", " << c.y;
    }
    element.UseMask(nullptr);
}
