// The element update turns mouse records into messages for the element under the cursor.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks which messages an element raises for a given pair of mouse records. The fixture puts the
// cursor on an element, and each test edits the current record and calls Step, which lets the
// window compare it with the previous one. Handlers write the message numbers as text into one
// shared list, with "pre " before those from the earlier handler, so the list also proves the
// order. The update changes the current record as well, clearing what it has used up.
struct Recorder
{
    std::vector<std::string> calls;
    bool Pre(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
    {
        calls.push_back("pre " + std::to_string(type));
        return true;
    }
    void Post(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
    {
        calls.push_back(std::to_string(type));
    }
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

class MouseMessages : public testing::Test
{
protected:
    MouseMessages()
    {
        m_window = new CTestWindow(&m_harness.UI(), 92);
        m_window->Show(false);
        m_element = new C2UIDummy();
        m_window->AddElement(m_element, 1);
        m_element->SetScreenRect(C2Rect(0, 0, 100, 100));
        for (EUIMsgType type : {UIMSG_MOUSE_OVER, UIMSG_MOUSE_HOVER, UIMSG_LEFT_DOWN, UIMSG_LEFT_CLICK,
                                UIMSG_LEFT_DOUBLE_CLICK, UIMSG_WHEEL_DOWN, UIMSG_WHEEL_UP, UIMSG_MOUSE_ENTER,
                                UIMSG_MOUSE_LEAVE})
            m_element->SetMessageHandler(type, new C2FuncPostHFSpec<Recorder>(&m_recorder, &Recorder::Post));
        for (EUIMsgType type : {UIMSG_LEFT_CLICK, UIMSG_LEFT_DOUBLE_CLICK})
            m_element->SetPreHandler(type, new C2FuncPreHFSpec<Recorder>(&m_recorder, &Recorder::Pre));
        m_current.x = m_current.y = 50.0f;
        m_previous = m_current;
        m_harness.UI().SetFocus(m_window->FindFocusElement(&m_current, true));
        // Setting the focus can raise messages itself; clearing them lets each test start from an
        // empty list.
        m_recorder.calls.clear();
    }

    void Step()
    {
        m_window->UpdateFrame(16.0f, &m_current, &m_previous);
        // Copied before the clicks are cleared, so the previous record shows the step as it was. A
        // click flag lasts one step, but bDown stays set until the test changes it.
        m_previous = m_current;
        m_current.ClearClicks();
    }

    UIHarness m_harness{1024, 768};
    CTestWindow* m_window = nullptr;
    C2UIDummy* m_element = nullptr;
    Recorder m_recorder;
    C2MouseParams m_current;
    C2MouseParams m_previous;
};
} // namespace

TEST_F(MouseMessages, DoubleClickOffersTheClickFirst)
{
    // Only the double click flag is set, yet the full click pair 63 comes before the 64 pair.
    m_current.bDoubleClicked[0] = true;
    Step();
    const std::vector<std::string> expected = {"pre 63", "63", "pre 64", "64"};
    EXPECT_EQ(m_recorder.calls, expected);
}

TEST_F(MouseMessages, PressAndReleaseOnTheElementClick)
{
    // No click flag is used here: the click comes from bDown going from true to false while the
    // element is the pressed one.
    m_current.bDown[0] = true;
    Step();
    EXPECT_EQ(m_harness.UI().GetPressedElement(), m_element);
    m_current.bDown[0] = false;
    Step();
    const std::vector<std::string> expected = {"61", "pre 63", "63"};
    EXPECT_EQ(m_recorder.calls, expected);
    EXPECT_EQ(m_harness.UI().GetPressedElement(), nullptr);
}

TEST_F(MouseMessages, RestingRaisesHoverOncePerDelay)
{
    // The delay is 800: the two steps at 800 raise 56, and 500, 16 and 799 fall short and raise
    // 55.
    for (uint32_t idle : {500u, 800u, 16u, 799u, 800u})
    {
        m_current.nIdleTime = idle;
        Step();
    }
    EXPECT_EQ(m_recorder.Count("56"), 2);
    EXPECT_EQ(m_recorder.Count("55"), 3);
    // The idle time is reset after a hover, so the next one needs a full new delay.
    EXPECT_EQ(m_current.nIdleTime, 0u);
}

TEST_F(MouseMessages, WheelIsTakenAndReset)
{
    m_current.nWheel = -1;
    Step();
    EXPECT_EQ(m_recorder.calls, std::vector<std::string>{"68"});
    EXPECT_EQ(m_current.nWheel, 0);
    // The sign chooses the message and the amount does not: -1 gives 68 and 2 gives 69.
    m_current.nWheel = 2;
    Step();
    EXPECT_EQ(m_recorder.calls.back(), "69");
}

TEST_F(MouseMessages, LeavingTheElementRaisesLeave)
{
    m_current.x = 500.0f;
    m_harness.UI().SetFocus(m_window->FindFocusElement(&m_current, true));
    Step();
    EXPECT_EQ(m_recorder.Count("57"), 2); // the focus change, then the update's own leave
    m_recorder.calls.clear();
    // Both records are now outside the element, so there is no crossing left to report.
    Step();
    EXPECT_TRUE(m_recorder.calls.empty());
}

TEST_F(MouseMessages, ElementWithALinkedElementRaisesNothing)
{
    auto* stand = new C2UIDummy();
    m_window->AddElement(stand, 2);
    // The cursor is still over the element, but with the link set neither the double click nor the
    // wheel reaches its handlers.
    m_element->SetLinkedElement(stand);
    m_current.bDoubleClicked[0] = true;
    m_current.nWheel = -1;
    Step();
    EXPECT_TRUE(m_recorder.calls.empty());
}
