// The progress bar's values, range and render values, and the indicator's
// fill quads, on the harness at 1920 x 1080.
#include "app/core/S2GUIRenderData.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIProgressBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives progress bars and fill indicators inside a shown window and compares their clamped
// values, render values and drawn quads. MakeBar gives its bar a fresh control index in the shared
// window, and the indicator test draws on the same counter. Values go in through SetProperty or
// SetBarValue, while the indicator's result is read twice, as a fill rectangle and as the
// transform of the quad it draws.
class ProgressBarFixture : public testing::Test
{
protected:
    ProgressBarFixture()
    {
        m_window = new CTestWindow(&m_harness.UI(), 308);
        m_window->Show(false);
    }

    C2UIProgressBar* MakeBar()
    {
        auto* bar = new C2UIProgressBar();
        m_window->AddElement(bar, ++m_nIndex);
        return bar;
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
};
} // namespace

TEST_F(ProgressBarFixture, ValuesAreClampedAndTheRangeOrdered)
{
    C2UIProgressBar* bar = MakeBar();
    bar->AddBar(C2Rect(10, 10, 210, 30), u"UI\\Bar.tga");
    bar->SetProperty(UIProp::Value, 150.0f, nullptr, 0);
    EXPECT_EQ(bar->GetBarValue(0), 100);
    // The ends arrive in the wrong order and are swapped, so the range is still 0 to 100.
    bar->SetRange(100, 0);
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 100);
    bar->SetRange(20, 80);
    EXPECT_EQ(bar->AddBar(C2Rect(10, 40, 210, 60), u"UI\\Bar.tga"), 1);
    // A bar added after the range was set starts at the minimum, 20. An index with no bar behind
    // it reads as 0.
    EXPECT_EQ(bar->GetBarValue(1), 20);
    EXPECT_EQ(bar->GetBarValue(5), 0);
    float value = 0.0f;
    uint64_t index = 0;
    bar->GetProperty(16, &value, nullptr, 0, &index);
    // Narrowing the range to 20..80 also pulled the first bar's stored 100 down to 80.
    EXPECT_EQ(value, 80.0f);
}

TEST_F(ProgressBarFixture, RenderValuesAreTheEmptyShare)
{
    C2UIProgressBar* bar = MakeBar();
    bar->AddBar(C2Rect(10, 10, 210, 30), u"UI\\Bar.tga");
    bar->SetBarValue(25, 0);
    // The render value is the part left empty: 25 of 100 is filled, so 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(bar->GetBar(0)->GetRenderMode(), 0.75f);
    bar->SetRange(50, 50);
    EXPECT_EQ(bar->GetBarValue(0), 50);
    // A range of no width has no share to compute, and the bar counts as wholly empty.
    EXPECT_FLOAT_EQ(bar->GetBar(0)->GetRenderMode(), 1.0f);
}

TEST_F(ProgressBarFixture, IndicatorFillQuads)
{
    struct Case
    {
        bool vertical;
        bool reversed;
        float fill;
        C2Rect expect;
    };
    const C2Rect r(100, 200, 300, 600);
    // The rectangle is 200 wide and 400 high. A vertical fill of 0.25 is 100 pixels, standing on
    // the bottom edge (500..600) or, when reversed, starting at the top (200..300). An empty fill
    // keeps its height but has no width.
    const Case cases[] = {
        {false, false, 0.0f, C2Rect(100, 200, 100, 600)},
        {false, false, 1.0f, r},
        {false, true, 0.5f, C2Rect(200, 200, 300, 600)},
        {true, false, 0.25f, C2Rect(100, 500, 300, 600)},
        {true, true, 0.25f, C2Rect(100, 200, 300, 300)}, // a quarter hanging from the top
    };
    for (const Case& c : cases)
    {
        auto* indicator = new C2UIIndicator(c.vertical, c.reversed, false);
        m_window->AddElement(indicator, ++m_nIndex);
        indicator->SetRect(r);
        indicator->SetProperty(UIProp::Value, c.fill, nullptr, 0);
        const C2Rect fill = indicator->GetFillRect();
        EXPECT_EQ(fill.left, c.expect.left);
        EXPECT_EQ(fill.top, c.expect.top);
        EXPECT_EQ(fill.right, c.expect.right);
        EXPECT_EQ(fill.bottom, c.expect.bottom);
        auto frame = m_harness.DrawWindow(m_window);
        const auto& items = UIHarness::Items(*frame);
        ASSERT_GE(items.GetCount(), 2);
        // The indicator's fill is the last item drawn. Earlier indicators are hidden at the end of
        // their turn, so they cannot take that place.
        const S2GUIRenderData* quad = items[items.GetCount() - 1];
        EXPECT_FLOAT_EQ(quad->mTransform._11, static_cast<float>(c.expect.right - c.expect.left) + 0.5f);
        EXPECT_FLOAT_EQ(quad->mTransform._22, static_cast<float>(c.expect.bottom - c.expect.top) + 0.5f);
        // The offset is a share of the screen height, taken half a pixel in: a top of 500 gives
        // 500.5 / 1080.
        EXPECT_FLOAT_EQ(quad->mTransform._42, (static_cast<float>(c.expect.top) + 0.5f) / 1080.0f);
        indicator->SetVisible(false);
    }
}
