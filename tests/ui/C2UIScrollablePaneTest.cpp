// The scrollable pane's bars, scrolling, wheel and hit test on the harness
// at 1920 x 1080.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIScrollablePane.h"
#include "ui/C2UISlider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Fills a 200 by 200 pane with content of chosen sizes and checks when its bars appear, how far it
// scrolls and what it counts as a hit. Content enters the window first and the pane second,
// through AddContent. From then on the bar's value moves the children by the same amount in the
// opposite direction. Scroll offsets are therefore zero or negative, and a bar is shown when the
// content is larger than the view along its axis.
class ScrollablePaneFixture : public testing::Test
{
protected:
    ScrollablePaneFixture()
    {
        m_window = new CTestWindow(&m_harness.UI(), 307);
        m_window->Show(false);
        m_pane = new C2UIScrollablePane();
        m_window->AddElement(m_pane, ++m_nIndex);
        m_pane->SetRect(C2Rect(100, 100, 300, 300));
    }

    // A content element of the given size, relative to the content's corner.
    C2UIDummy* AddContent(const C2Rect& rect)
    {
        auto* element = new C2UIDummy();
        m_window->AddElement(element, ++m_nIndex);
        // The rectangle is set before the pane takes the element, while it is still relative to
        // the content's corner. Rectangles read later are in the window's layout.
        element->SetRect(rect);
        m_pane->AddContent(element, true);
        m_content.push_back(element);
        return element;
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UIScrollablePane* m_pane = nullptr;
    uint32_t m_nIndex = 0;
    std::vector<C2UIElement*> m_content;
};
} // namespace

TEST_F(ScrollablePaneFixture, ContentSmallerThanTheViewHidesBothBarsAndScrollsBack)
{
    AddContent(C2Rect(0, 0, 150, 500));
    // The value is passed both as a float and as an integer; a bar value of 40 gives a scroll of
    // -40.
    m_pane->GetVerticalBar()->SetProperty(UIProp::Value, 40.0f, nullptr, 40);
    EXPECT_EQ(m_pane->GetScroll().y, -40);
    // The pane's corner is at 100 and it is scrolled by -40, so a top of 60 is the scrolled start
    // of the content. At 150 by 100 it now fits the 200 by 200 view.
    m_content[0]->SetRect(C2Rect(100, 60, 250, 160)); // now smaller than the view
    // The new size takes effect on the bars and the scroll when the pane is laid out again.
    m_pane->Relayout(-1, -1);
    EXPECT_FALSE(m_pane->GetVerticalBar()->IsVisible());
    EXPECT_FALSE(m_pane->GetHorizontalBar()->IsVisible());
    EXPECT_EQ(m_pane->GetScroll().x, 0);
    EXPECT_EQ(m_pane->GetScroll().y, 0);
}

TEST_F(ScrollablePaneFixture, TheWheelTurnsTheVerticalBarWhenShownElseTheHorizontal)
{
    struct Case
    {
        C2Rect content;
        bool vertical;
    };
    const Case cases[] = {{C2Rect(0, 0, 150, 500), true}, {C2Rect(0, 0, 500, 150), false}};
    for (const Case& c : cases)
    {
        C2UIDummy* element = AddContent(c.content);
        m_pane->Relayout(-1, -1);
        // The messages are addressed to the content element added last, not to the pane, so they
        // have to reach the pane's bar from there. One turn up at the start followed by two down
        // leaves the pane scrolled, whatever the size of a step.
        ASSERT_TRUE(m_harness.Send(m_window, m_nIndex, UIMSG_WHEEL_UP));
        ASSERT_TRUE(m_harness.Send(m_window, m_nIndex, UIMSG_WHEEL_DOWN));
        ASSERT_TRUE(m_harness.Send(m_window, m_nIndex, UIMSG_WHEEL_DOWN));
        const C2Point scroll = m_pane->GetScroll();
        EXPECT_NE(c.vertical ? scroll.y : scroll.x, 0) << c.vertical;
        EXPECT_EQ(c.vertical ? scroll.x : scroll.y, 0) << c.vertical;
        m_pane->ResetScroll();
        // Takes the content out of the pane, so the next case's bars depend on its own rectangle
        // alone.
        m_pane->RemoveChild(element);
        element->SetVisible(false);
    }
}

TEST_F(ScrollablePaneFixture, BarValuesMoveEveryChildToTheirNegativeOffset)
{
    AddContent(C2Rect(0, 0, 150, 500));
    AddContent(C2Rect(10, 200, 50, 260));
    std::vector<int32_t> tops;
    // The tops are noted after the pane has placed the elements and before any scrolling.
    for (C2UIElement* element : m_content)
        tops.push_back(element->GetLayoutRect().top);
    m_pane->GetVerticalBar()->SetProperty(UIProp::Value, 30.0f, nullptr, 30);
    m_pane->GetVerticalBar()->SetProperty(UIProp::Value, 10.0f, nullptr, 10);
    for (size_t i = 0; i < m_content.size(); ++i)
        EXPECT_EQ(m_content[i]->GetLayoutRect().top, tops[i] - 10);
    EXPECT_EQ(m_pane->GetScroll().y, -10);
}

TEST_F(ScrollablePaneFixture, AClickOnAShownBarHitsThePane)
{
    AddContent(C2Rect(0, 0, 150, 500));
    C2UISlider* bar = m_pane->GetVerticalBar();
    ASSERT_TRUE(bar->IsVisible());
    const C2Rect& r = bar->GetScreenRect();
    C2MouseParams m;
    m.x = static_cast<float>(r.left + r.right) / 2.0f;
    m.y = static_cast<float>(r.top + 30);
    // The qualified call skips the pane's override. The base test misses this point, so the hit
    // that follows comes from the pane's own check of its bars.
    EXPECT_FALSE(m_pane->C2UIElement::HitTest(&m));
    EXPECT_TRUE(m_pane->HitTest(&m));
    bar->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    // A hidden bar no longer counts, although the point has not changed.
    EXPECT_FALSE(m_pane->HitTest(&m));
}

// Content added in a batch grows the content area at once; the bars follow
// when the outermost batch ends, as if each element had been added alone.
TEST_F(ScrollablePaneFixture, ABatchOfContentShowsTheBarsOnceItEnds)
{
    ASSERT_FALSE(m_pane->GetVerticalBar()->IsVisible());
    m_pane->BeginContentBatch();
    // Batches nest, so this second begin needs an end of its own before the bars are updated.
    m_pane->BeginContentBatch();
    AddContent(C2Rect(0, 0, 150, 500));
    EXPECT_EQ(m_pane->GetContent().bottom - m_pane->GetContent().top, 500);
    EXPECT_FALSE(m_pane->GetVerticalBar()->IsVisible());
    m_pane->EndContentBatch();
    EXPECT_FALSE(m_pane->GetVerticalBar()->IsVisible()) << "an inner batch ended";
    m_pane->EndContentBatch();
    EXPECT_TRUE(m_pane->GetVerticalBar()->IsVisible());
    // The content is 150 wide in a 200 wide view, so the vertical bar appears alone.
    EXPECT_FALSE(m_pane->GetHorizontalBar()->IsVisible());
    m_pane->EndContentBatch(); // one end too many changes nothing
    AddContent(C2Rect(0, 0, 400, 100));
    // The surplus end must not upset the nesting count. The 400 wide element, added outside a
    // batch, brings up the horizontal bar straight away.
    EXPECT_TRUE(m_pane->GetHorizontalBar()->IsVisible()) << "out of a batch the bars follow each element";
}
