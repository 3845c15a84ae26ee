// One window holding a scrolling text box, a list, a slider and a tab, driven
// only through the harness's input: the wheel, keys, clicks and drags each
// reach the widget under the cursor or with the keyboard focus.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UITab.h"
#include "ui/C2UIText.h"
#include "ui/CUIListBase.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint64_t kVkDown = 40;

// The least list over the list base: 20-pixel rows, a 20-pixel scroll bar.
class CWindowList : public C2UIElement, public CUIListBase
{
public:
    CWindowList() { SetOwner(this); }
    ~CWindowList() override
    {
        if (m_pScrollBar == nullptr)
            return;
        if (C2Window* window = GetWindow())
            window->DetachElement(m_pScrollBar);
        RemoveChild(m_pScrollBar);
        delete m_pScrollBar;
    }
    int32_t GetCount() override { return rows; }
    void AttachScrollBar() override { AddChild(m_pScrollBar); }
    int32_t GetScrollBarWidth() override { return 20; }
    void GetContentRect(C2Rect& rect, int32_t) override { GetListRect(rect, false, true); }
    float GetRowHeight(int32_t) override { return 20.0f; }
    int32_t GetRowPadding(const C2Rect&) override { return 2; }
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override
    {
        C2UIElement::SetRect(rect, flag);
        CreateScrollBar();
    }
    void Update(float, const C2MouseParams* mouse) override
    {
        if (mouse != nullptr)
            HandleMouse(*mouse, HitTest(mouse), m_bInputFocus);
    }
    bool HandleKey(int32_t message, uint64_t key, int64_t) override
    {
        return CUIListBase::HandleKey(message, static_cast<int32_t>(key), m_bInputFocus);
    }
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override
    {
        return CUIListBase::SetPropertyEx(id, value, text, intValue);
    }
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t*, int32_t, uint64_t* valueOut) override
    {
        return CUIListBase::GetPropertyEx(id, floatOut, valueOut);
    }
    void SetRows(int32_t count)
    {
        rows = count;
        RefreshRows();
    }
    int32_t Selected() const { return m_nSelectedRow; }

    int32_t rows = 0;
};

float Number(C2UIElement* element, uint32_t id)
{
    float value = -999.0f;
    element->GetProperty(id, &value, nullptr, 0, nullptr);
    return value;
}
} // namespace

TEST(WidgetsWindow, TakesTheWheelKeysClicksAndDrags)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 304);
    window->Show(false);

    auto* box = new C2UITextBox(1);
    window->AddElement(box, 1);
    box->SetFont(16, UIFONT_TEXT, 0, 0);
    box->SetRect(C2Rect(0, 0, 200, 60));
    box->SetText(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    ASSERT_NE(box->GetScrollBar(), nullptr);
    ASSERT_TRUE(box->GetScrollBar()->IsVisible());

    auto* list = new CWindowList();
    window->AddElement(list, 2);
    list->SetRect(C2Rect(300, 0, 500, 200));
    list->SetRows(20);

    auto* slider = new C2UISlider();
    window->AddElement(slider, 3);
    slider->SetRect(C2Rect(0, 300, 330, 330));

    auto* tab = new C2UITab();
    window->AddElement(tab, 4);
    tab->SetRect(C2Rect(600, 0, 800, 30));
    tab->AddPage(u"");
    tab->AddPage(u"");
    tab->SetProperty(UIProp::SelectPage, 0.0f, nullptr, 0);
    auto* onPage1 = new C2UIImage();
    window->AddElement(onPage1, 5);
    onPage1->SetRect(C2Rect(600, 40, 700, 90));
    tab->AddToPage(1, onPage1);

    // The wheel over the box scrolls it a line.
    harness.MoveMouse(50.0f, 20.0f);
    EXPECT_EQ(harness.UI().GetFocus(), box);
    harness.Wheel(-120);
    EXPECT_EQ(box->GetFirstLine(), 1);
    harness.Wheel(120);
    EXPECT_EQ(box->GetFirstLine(), 0);

    // A click selects a row and takes the keys; Down moves the selection.
    harness.Click(350.0f, 50.0f);
    const int32_t clicked = list->Selected();
    EXPECT_GE(clicked, 0);
    harness.Key(kVkDown);
    EXPECT_EQ(list->Selected(), clicked + 1);

    // Dragging the thumb moves the value, and the capture ends with the release.
    const C2Rect thumb = slider->GetThumb()->GetVisibleRect();
    harness.MoveMouse(static_cast<float>(thumb.left + 5), 315.0f);
    harness.Press();
    harness.DragTo(static_cast<float>(thumb.left + 95), 315.0f);
    harness.DragTo(static_cast<float>(thumb.left + 95), 500.0f); // off the slider: the drag goes on
    harness.Release();
    EXPECT_GT(Number(slider, UIProp::GetValue), 0.0f);
    EXPECT_EQ(harness.UI().GetCapturedElement(), nullptr);

    // A click on the second header shows its page.
    EXPECT_FALSE(onPage1->IsEffectivelyVisible());
    harness.Click(750.0f, 15.0f);
    EXPECT_EQ(tab->GetSelectedPage(), 1);
    EXPECT_TRUE(onPage1->IsEffectivelyVisible());
}
