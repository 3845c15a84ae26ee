// Handlers that remove their own element or rebind their own functor, and gamepad focus rows.
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

namespace
{
// The handler removes the very element whose functor is being called, so the element leaves its
// window while its own dispatch is still on the stack.
struct SelfRemover
{
    // Stays the first member, because the test fills it by position in `SelfRemover
    // remover{window}`.
    CTestWindow* window = nullptr;
    int calls = 0;
    void OnClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
    {
        ++calls;
        window->RemoveElement(1);
    }
};

struct SelfRebinder
{
    C2UIElement* element = nullptr;
    int first = 0;
    int second = 0;
    void First(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
    {
        ++first;
        // Binding a new functor replaces the one whose call is still running. The old one must
        // last until First returns.
        element->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<SelfRebinder>(this, &SelfRebinder::Second));
    }
    void Second(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { ++second; }
};
} // namespace

TEST(UIReentrancy, HandlerRemovesItsOwnElement)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 97);
    auto* element = new C2UIDummy();
    window->AddElement(element, 1);
    SelfRemover remover{window};
    element->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<SelfRemover>(&remover, &SelfRemover::OnClick));
    harness.UI().SetFocus(element);
    harness.UI().SetPressedElement(element);
    // Only UIMSG_LEFT_CLICK is bound, yet a double click must reach that handler, and exactly
    // once. The send still reports the message as used although the element is gone by then.
    EXPECT_TRUE(harness.Send(window, 1, UIMSG_LEFT_DOUBLE_CLICK));
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(harness.Element(window, 1), nullptr);
    EXPECT_EQ(harness.UI().GetFocus(), nullptr);
    EXPECT_EQ(harness.UI().GetPressedElement(), nullptr);
    EXPECT_EQ(harness.UI().GetElementId(MakeControlKey(97, 1)), kNoElementId);
}

TEST(UIReentrancy, HandlerRebindsItself)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 98);
    auto* element = new C2UIDummy();
    window->AddElement(element, 1);
    SelfRebinder rebinder{element};
    element->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<SelfRebinder>(&rebinder, &SelfRebinder::First));
    // The first send runs First, which swaps the functor, and the second send runs Second. A count
    // of 2 in `second` would mean the new functor also got the message that installed it.
    harness.Send(window, 1, UIMSG_LEFT_CLICK);
    harness.Send(window, 1, UIMSG_LEFT_CLICK);
    EXPECT_EQ(rebinder.first, 1);
    EXPECT_EQ(rebinder.second, 1);
}

TEST(UIGamepadFocus, MovesAlongRowsAndWraps)
{
    UIHarness harness(1024, 768);
    auto* window = new CTestWindow(&harness.UI(), 99);
    C2UIDummy* row[3];
    // From left to right the row reads row[1] at 100, row[2] at 300 and row[0] at 500.
    const int32_t lefts[3] = {500, 100, 300}; // added out of order: layout x decides
    for (int i = 0; i < 3; ++i)
    {
        row[i] = new C2UIDummy();
        window->AddElement(row[i], static_cast<uint32_t>(i + 1));
        row[i]->SetRect(C2Rect(lefts[i], 100, lefts[i] + 50, 150));
        row[i]->SetGamepadFocusable(true);
    }
    auto* below = new C2UIDummy();
    window->AddElement(below, 9);
    below->SetRect(C2Rect(280, 400, 330, 450));
    below->SetGamepadFocusable(true);
    constexpr int32_t kRight = 7, kDown = 9;
    window->SetFocusElement(row[1]);
    struct Step
    {
        int32_t button;
        C2UIElement* expected;
    };
    // Down from the lower row wraps to the top row, to its element nearest in x.
    const Step steps[] = {{kRight, row[2]}, {kRight, row[0]}, {kRight, row[1]}, {kDown, below}, {kDown, row[2]}};
    // Each step starts from the focus the previous one left. Right from row[0], the rightmost,
    // wraps to row[1]. The last Down leaves `below`, whose centre is x 305: row[2] is centred at
    // 325, 20 away, against 180 for row[1] and 220 for row[0].
    for (const Step& s : steps)
    {
        EXPECT_TRUE(window->HandleGamepadInput(UIMSG_PAD_DOWN, s.button, 0));
        EXPECT_EQ(window->GetFocusElement(), s.expected);
    }
    window->SetFocusElement(row[0]);
    // With no wrap set on the rightmost element, the same press that moved on to row[1] above is
    // now reported as unused and leaves the focus alone.
    row[0]->SetNoWrap(true);
    EXPECT_FALSE(window->HandleGamepadInput(UIMSG_PAD_DOWN, kRight, 0));
    EXPECT_EQ(window->GetFocusElement(), row[0]);
}
