#pragma once
// A container that shows a larger content area through its rectangle: the
// content elements move together when one of the two scroll bars is dragged
// or the wheel turns over them, over a tiled background. The pane draws and
// updates its content and bars itself; the content stays the window's. The
// background and bars live in the pane's window, so they are made by the
// first SetRect inside one.
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;
class C2UISlider;

class C2UIScrollablePane : public C2UIElement
{
public:
    C2UIScrollablePane();
    ~C2UIScrollablePane() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnAttach() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void UpdateLayout() override;
    bool HitTest(const C2MouseParams* mouse) override;

    void AddContent(C2UIElement* element, bool grow);
    void SetScrollArea(const C2Size& size, int32_t marginY, int32_t marginX);
    void Relayout(int32_t marginY, int32_t marginX);
    void ResetScroll();
    // Content added between these grows the content area as it comes; the
    // bars follow once, at the end, rather than after every element.
    void BeginContentBatch();
    void EndContentBatch();
    void SetView(const C2Rect& rect);
    void ScrollByWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnVerticalValue(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHorizontalValue(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const C2Rect& GetView() const { return m_View; }
    const C2Rect& GetContent() const { return m_Content; }
    const C2Point& GetScroll() const { return m_Scroll; }
    C2UISlider* GetVerticalBar() const { return m_pVerticalBar; }
    C2UISlider* GetHorizontalBar() const { return m_pHorizontalBar; }
    C2UIImage* GetBackground() const { return m_pBackground; }

private:
    void ScrollTo(bool vertical, int32_t value);
    void UpdateBars();
    void BindWheel(C2UIElement* element);

    C2Rect m_View{0, 0, 0, 0};
    C2Rect m_Content{0, 0, 0, 0};
    CUIElementRef<C2UIImage> m_pBackground;     // owned
    CUIElementRef<C2UISlider> m_pVerticalBar;   // owned
    CUIElementRef<C2UISlider> m_pHorizontalBar; // owned
    int32_t m_nMarginY = 0;
    int32_t m_nMarginX = 0;
    C2Point m_Scroll;
    int32_t m_nContentBatch = 0;
    bool m_bBarsPending = false;
};
