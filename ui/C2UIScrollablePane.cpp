/*
 * Scrolls child elements behind a fixed view rectangle. SetRect stores the view and, once there is
 * a window, makes the background and both bars; AddContent, SetScrollArea and Relayout then change
 * the content rectangle, and UpdateBars turns its excess over the view into bar ranges. Scrolling
 * runs the other way: a wheel message is handed to a bar, the bar reports its new value, and
 * ScrollTo shifts the children and records the shift in m_Scroll. The background is a child and
 * moves with the content, while the bars are not children and need their own calls in each pass.
 */
#include "ui/C2UIScrollablePane.h"

#include "app/core/C2Mouse.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The slider reads its direction off its rectangle, so a vertical bar must come out taller than
// these 20 units. As it is made 5 longer than the view, that takes a view height above 15.
constexpr int32_t kPaneBarThickness = 20;

// The number travels both as float and as integer because receivers differ: the slider reads its
// value and range from the float, the pane's own Visible case reads the integer. Beyond 2^24 the
// float loses units, so 16777217 arrives as 16777216.
void PaneSetNumber(C2UIElement* element, uint32_t id, int32_t value)
{
    element->SetProperty(id, static_cast<float>(value), nullptr, static_cast<uint64_t>(static_cast<int64_t>(value)));
}
} // namespace

C2UIScrollablePane::C2UIScrollablePane()
{
    m_nKind = UIKIND_SCROLLABLE_PANE;
}

C2UIScrollablePane::~C2UIScrollablePane()
{
    // Content is unlinked here but not deleted. The background is a child too, so it leaves the
    // list before it is deleted below.
    while (GetChildCount() > 0)
        RemoveChild(GetChild(GetChildCount() - 1));
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    C2UIElement* parts[] = {m_pBackground, m_pVerticalBar, m_pHorizontalBar};
    for (C2UIElement* part : parts)
    {
        if (part == nullptr)
            continue;
        window->DetachElement(part);
        delete part;
    }
    m_pBackground = nullptr;
    m_pVerticalBar = nullptr;
    m_pHorizontalBar = nullptr;
}

// Wheel messages go to the element under the mouse, so the background and each content element
// need these handlers for the wheel to scroll the pane.
void C2UIScrollablePane::BindWheel(C2UIElement* element)
{
    element->SetMessageHandler(UIMSG_WHEEL_DOWN,
                               new C2FuncPostHFSpec<C2UIScrollablePane>(this, &C2UIScrollablePane::ScrollByWheel));
    element->SetMessageHandler(UIMSG_WHEEL_UP,
                               new C2FuncPostHFSpec<C2UIScrollablePane>(this, &C2UIScrollablePane::ScrollByWheel));
}

void C2UIScrollablePane::SetRect(const C2Rect& rect, bool flag)
{
    m_View = rect;
    // Content starts out equal to the view, which makes the overflow 0 in both directions:
    // UpdateBars hides both bars until the content grows.
    m_Content = rect;
    C2Window* window = GetWindow();
    if (window != nullptr && m_pBackground == nullptr)
    {
        m_pBackground = new C2UIImage();
        window->AddElementInternal(m_pBackground);
        m_pBackground->SetManager(FindManager());
        m_pBackground->SetRect(m_Content, flag);
        m_pBackground->SetRenderFlag(false);
        BindWheel(m_pBackground);
        m_pBackground->SetImage(u"UI\\common\\mozaic_background.tga", false);
        AddChild(m_pBackground);
        m_pBackground->SetDrawnByWindow(false);
    }
    auto makeBar = [&](const C2Rect& barRect, bool vertical) {
        auto* bar = new C2UISlider();
        // The bar joins the window before its SetRect, because the slider makes its arrows and
        // thumb only when it has a window.
        window->AddElementInternal(bar);
        bar->SetManager(FindManager());
        bar->SetRect(barRect);
        // Value and minimum are set before the value handler is installed, so this setup cannot
        // scroll the pane.
        PaneSetNumber(bar, UIProp::Value, 0);
        PaneSetNumber(bar, UIProp::Minimum, 0);
        bar->SetProperty(UIProp::Step, 10.0f, nullptr, 10);
        bar->SetMessageHandler(UIMSG_VALUE_CHANGED,
                               new C2FuncPostHFSpec<C2UIScrollablePane>(
                                   this, vertical ? &C2UIScrollablePane::OnVerticalValue
                                                  : &C2UIScrollablePane::OnHorizontalValue));
        bar->SetDrawnByWindow(false);
        return bar;
    };
    // The bars are placed when they are made only.
    if (window != nullptr && m_pVerticalBar == nullptr)
        m_pVerticalBar = makeBar(
            C2Rect(m_View.right, m_View.top, m_View.right + kPaneBarThickness, m_View.bottom + 5), true);
    if (window != nullptr && m_pHorizontalBar == nullptr)
        m_pHorizontalBar = makeBar(
            C2Rect(m_View.left, m_View.bottom, m_View.right + 5, m_View.bottom + kPaneBarThickness), false);
    C2UIElement::SetRect(rect, flag);
    SetClipRect(m_View, true);
    UpdateBars();
}

void C2UIScrollablePane::SetView(const C2Rect& rect)
{
    m_View = rect;
    UpdateBars();
    SetClipRect(m_View, true);
}

void C2UIScrollablePane::UpdateLayout()
{
    C2UIElement::UpdateLayout();
    if (m_pHorizontalBar != nullptr)
        m_pHorizontalBar->UpdateLayout();
    if (m_pVerticalBar != nullptr)
        m_pVerticalBar->UpdateLayout();
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->UpdateLayout();
}

// m_Scroll holds the negated bar value. With a scroll of -30 and a requested value of 50, d is 30
// - 50 = -20: the children move 20 up or left and the scroll becomes -50. Going back to 0 gives d
// = 50. Asking for the current position does nothing, which ends the round trip when a bar reports
// a position already reached.
void C2UIScrollablePane::ScrollTo(bool vertical, int32_t value)
{
    const int32_t current = vertical ? m_Scroll.y : m_Scroll.x;
    const int32_t d = std::abs(current) - value;
    if (d == 0)
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (vertical)
            GetChild(i)->Move(0.0f, static_cast<float>(d));
        else
            GetChild(i)->Move(static_cast<float>(d), 0.0f);
    }
    if (vertical)
        m_Scroll.y += d;
    else
        m_Scroll.x += d;
}

void C2UIScrollablePane::OnVerticalValue(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    ScrollTo(true, uiround::Trunc(value));
}

void C2UIScrollablePane::OnHorizontalValue(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    ScrollTo(false, uiround::Trunc(value));
}

// The message type itself is passed on as the property id, so the wheel message numbers must match
// the slider's scroll properties. The vertical bar takes the wheel when it is visible, otherwise
// the horizontal one does; with neither showing, the wheel has no effect. The content moves when
// the bar reports back its changed value.
void C2UIScrollablePane::ScrollByWheel(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    C2UISlider* target = nullptr;
    if (m_pVerticalBar != nullptr && m_pVerticalBar->IsEffectivelyVisible())
        target = m_pVerticalBar;
    else if (m_pHorizontalBar != nullptr && m_pHorizontalBar->IsEffectivelyVisible())
        target = m_pHorizontalBar;
    if (target != nullptr)
        target->SetProperty(static_cast<uint32_t>(type), 0.0f, nullptr, 0);
}

void C2UIScrollablePane::UpdateBars()
{
    if (m_pBackground != nullptr)
    {
        // The rectangle set here is absolute, so the current scroll has to be added, or the
        // background would jump back to its unscrolled place. Its address is passed as an integer
        // and is valid only until this block ends.
        C2Rect moved = m_Content;
        moved.left += m_Scroll.x;
        moved.right += m_Scroll.x;
        moved.top += m_Scroll.y;
        moved.bottom += m_Scroll.y;
        m_pBackground->SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&moved));
    }
    auto update = [](C2UISlider* bar, int32_t overflow, int32_t span) {
        if (bar == nullptr)
            return;
        // A content height of 500 in a view of 200 gives a maximum of 300 and a span of 200, so
        // the slider's thumb covers 200 / (200 + 300) = 0.4 of its track. Lowering the maximum can
        // push the bar's value down, and the bar then calls back into ScrollTo from here.
        if (overflow > 0)
        {
            PaneSetNumber(bar, UIProp::Visible, 1);
            PaneSetNumber(bar, UIProp::Maximum, overflow);
            PaneSetNumber(bar, UIProp::Span, span);
            PaneSetNumber(bar, UIProp::PageStep, span);
        }
        else
            PaneSetNumber(bar, UIProp::Visible, 0);
    };
    const int32_t viewHeight = m_View.bottom - m_View.top;
    const int32_t viewWidth = m_View.right - m_View.left;
    update(m_pVerticalBar, (m_Content.bottom - m_Content.top) - viewHeight, viewHeight);
    update(m_pHorizontalBar, (m_Content.right - m_Content.left) - viewWidth, viewWidth);
}

void C2UIScrollablePane::AddContent(C2UIElement* element, bool grow)
{
    if (element == nullptr)
        return;
    BindWheel(element);
    AddChild(element);
    // The element's rectangle is given relative to the content.
    element->Move(static_cast<float>(m_Content.left), static_cast<float>(m_Content.top));
    element->SetDrawnByWindow(false);
    if (!grow)
        return;
    const C2Rect& r = element->GetLayoutRect();
    // One positive side is enough to grow the area. The union can only widen it: with content from
    // 50 to 250, an element whose shifted rectangle ends at 310 moves the bottom to 310, and a
    // view 200 high then overflows by 60.
    if (r.right - r.left > 0 || r.bottom - r.top > 0)
    {
        m_Content.left = std::min(m_Content.left, r.left);
        m_Content.top = std::min(m_Content.top, r.top);
        m_Content.right = std::max(m_Content.right, r.right);
        m_Content.bottom = std::max(m_Content.bottom, r.bottom);
        if (m_nContentBatch > 0)
            m_bBarsPending = true;
        else
            UpdateBars();
    }
}

void C2UIScrollablePane::BeginContentBatch()
{
    ++m_nContentBatch;
}

void C2UIScrollablePane::EndContentBatch()
{
    // Batches nest: after two begins the first end only lowers the count to 1, and the second
    // updates the bars if something grew meanwhile. Testing for 0 before the decrement keeps a
    // surplus end from driving the count negative.
    if (m_nContentBatch == 0 || --m_nContentBatch > 0 || !m_bBarsPending)
        return;
    m_bBarsPending = false;
    UpdateBars();
}

// Margins of zero or less keep the stored ones. The margin enters the far edge twice: a view
// starting at 100, a margin of 10 and a width of 400 give content from 110 to 520, which is 410
// wide.
void C2UIScrollablePane::SetScrollArea(const C2Size& size, int32_t marginY, int32_t marginX)
{
    if (marginY > 0)
        m_nMarginY = marginY;
    if (marginX > 0)
        m_nMarginX = marginX;
    m_Content.left = m_View.left + m_nMarginX;
    m_Content.top = m_View.top + m_nMarginY;
    m_Content.right = m_Content.left + size.cx + m_nMarginX;
    m_Content.bottom = m_Content.top + size.cy + m_nMarginY;
    UpdateBars();
}

// Measures the visible children and rebuilds the content area from their common size. Scrolling
// shifts all children alike, so it does not alter that size.
void C2UIScrollablePane::Relayout(int32_t marginY, int32_t marginX)
{
    if (marginY > 0)
        m_nMarginY = marginY;
    if (marginX > 0)
        m_nMarginX = marginX;
    bool any = false;
    C2Rect bounds{0, 0, 0, 0};
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        C2UIElement* child = GetChild(i);
        // The background is left out because it is stretched to the content area; counting it
        // would keep the area from ever shrinking.
        if (child == m_pBackground || !child->IsEffectivelyVisible())
            continue;
        const C2Rect& r = child->GetLayoutRect();
        if (!any)
            bounds = r;
        else
        {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
        any = true;
    }
    // With no visible child the bounds stay zero, and an inverted rectangle is cut to zero size,
    // so neither width nor height is negative.
    bounds.left = std::min(bounds.left, bounds.right);
    bounds.top = std::min(bounds.top, bounds.bottom);
    int32_t width = bounds.right - bounds.left;
    int32_t height = bounds.bottom - bounds.top;
    const int32_t viewWidth = m_View.right - m_View.left;
    const int32_t viewHeight = m_View.bottom - m_View.top;
    // Content smaller than the view is first scrolled back to its start, then counted as filling
    // the view.
    if (width < viewWidth)
    {
        ScrollTo(false, 0);
        width = viewWidth;
    }
    if (height < viewHeight)
    {
        ScrollTo(true, 0);
        height = viewHeight;
    }
    m_Content.left = m_View.left + m_nMarginX;
    m_Content.top = m_View.top + m_nMarginY;
    m_Content.right = m_Content.left + width + m_nMarginX;
    m_Content.bottom = m_Content.top + height + m_nMarginY;
    UpdateBars();
}

void C2UIScrollablePane::ResetScroll()
{
    // The content moves first. When the bars are then set to 0 and report it, ScrollTo finds no
    // difference and returns.
    ScrollTo(true, 0);
    ScrollTo(false, 0);
    if (m_pVerticalBar != nullptr)
        PaneSetNumber(m_pVerticalBar, UIProp::Value, 0);
    if (m_pHorizontalBar != nullptr)
        PaneSetNumber(m_pHorizontalBar, UIProp::Value, 0);
}

bool C2UIScrollablePane::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        SetVisible(intValue != 0);
        if (m_pHorizontalBar != nullptr)
            m_pHorizontalBar->SetProperty(id, value, text, intValue);
        if (m_pVerticalBar != nullptr)
            m_pVerticalBar->SetProperty(id, value, text, intValue);
        return true;
    case UIProp::Step:
        if (m_pHorizontalBar != nullptr)
            m_pHorizontalBar->SetProperty(id, value, text, intValue);
        if (m_pVerticalBar != nullptr)
            m_pVerticalBar->SetProperty(id, value, text, intValue);
        return true;
    case 200:
        // The integer is the address of two int32 values, horizontal margin first. They are stored
        // directly, so zero is accepted here, and the -1 arguments make Relayout keep them.
        if (const auto* pair = reinterpret_cast<const int32_t*>(intValue))
        {
            m_nMarginY = pair[1];
            m_nMarginX = pair[0];
            Relayout(-1, -1);
        }
        return true;
    case 201:
        if (text != nullptr && m_pBackground != nullptr)
            m_pBackground->SetImage(text, false);
        return true;
    default:
        return false;
    }
}

void C2UIScrollablePane::Update(float frameTime, const C2MouseParams* mouse)
{
    if (!IsEffectivelyVisible())
        return;
    auto* record = const_cast<C2MouseParams*>(mouse);
    const int32_t viewWidth = m_View.right - m_View.left;
    const int32_t viewHeight = m_View.bottom - m_View.top;
    // Bars are updated before the content, so a drag moves the children through ScrollTo before
    // they get their own update in the same frame. Visibility is recomputed each time from the two
    // rectangles.
    if (m_pHorizontalBar != nullptr)
    {
        m_pHorizontalBar->SetVisible(viewWidth < m_Content.right - m_Content.left);
        m_pHorizontalBar->UpdateFrame(frameTime, record, mouse);
    }
    if (m_pVerticalBar != nullptr)
    {
        m_pVerticalBar->SetVisible(viewHeight < m_Content.bottom - m_Content.top);
        m_pVerticalBar->UpdateFrame(frameTime, record, mouse);
    }
    // Indexed: an update may remove content.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->UpdateFrame(frameTime, record, mouse);
}

bool C2UIScrollablePane::DrawContent()
{
    // Children the window draws are skipped, or they would be drawn twice. The bars come last and
    // lie over the content.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        C2UIElement* child = GetChild(i);
        if (!child->IsDrawnByWindow())
            child->Draw();
    }
    if (m_pHorizontalBar != nullptr)
        m_pHorizontalBar->Draw();
    if (m_pVerticalBar != nullptr)
        m_pVerticalBar->Draw();
    return true;
}

void C2UIScrollablePane::OnAttach()
{
    C2Window* window = GetWindow();
    C2UIElement* bars[] = {m_pHorizontalBar, m_pVerticalBar};
    for (C2UIElement* bar : bars)
    {
        if (bar != nullptr && bar->GetWindow() != window)
            bar->AttachToWindow(window, 0);
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (GetChild(i)->GetWindow() != window)
            GetChild(i)->AttachToWindow(window, 0);
    }
}

bool C2UIScrollablePane::HitTest(const C2MouseParams* mouse)
{
    // The bars sit outside the view, to its right and below it, so the pane's own test misses
    // them. A bar being dragged still answers true once the mouse has left it.
    if (C2UIElement::HitTest(mouse))
        return true;
    if (m_pVerticalBar != nullptr && m_pVerticalBar->IsEffectivelyVisible() && m_pVerticalBar->HitTest(mouse))
        return true;
    return m_pHorizontalBar != nullptr && m_pHorizontalBar->IsEffectivelyVisible() &&
           m_pHorizontalBar->HitTest(mouse);
}
