// Opening and closing windows: checks, game event 51, modal windows, groups and partners.
#include "foundation/CEventHandler.h"
#include "tests/support/UIHarness.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// Keeps the parameter of each event it receives, which for event 51 is the id of the window shown.
// The event number is ignored, as the fixture registers the spy for 51 alone.
struct EventSpy : CEventHandler
{
    std::vector<uint64_t> shown;
    void OnEvent(E2Event, uint64_t parameter, void*) override { shown.push_back(parameter); }
};

// Both handlers write to one list, with 1 for opened and 4 for closed, so a test can check the
// order of calls across windows as well as their number.
struct WindowEvents
{
    std::vector<std::tuple<int, uint32_t, bool>> calls;
    void Opened(uint32_t id, bool flag) { calls.emplace_back(1, id, flag); }
    void Closed(uint32_t id, bool flag) { calls.emplace_back(4, id, flag); }
};

// The spy and the two message handlers are in place before a test makes its first window, so
// nothing that happens to a window goes unrecorded.
class WindowShow : public testing::Test
{
protected:
    WindowShow()
    {
        CEventHandler::Register(&m_spy, static_cast<E2Event>(51));
        m_harness.UI().SetMessageHandler(UIMSG_WINDOW_SHOW,
                                         new C2FunctorWindowSpec<WindowEvents>(&m_events, &WindowEvents::Opened));
        m_harness.UI().SetMessageHandler(UIMSG_WINDOW_CLOSED,
                                         new C2FunctorWindowSpec<WindowEvents>(&m_events, &WindowEvents::Closed));
    }
    // The event registry holds a plain pointer to the spy, so it must be taken out before the spy
    // is destroyed with the fixture.
    ~WindowShow() override { CEventHandler::Unregister(&m_spy, static_cast<E2Event>(51)); }

    // Sets the group before the window is ever shown, because showing is the moment at which the
    // group counts. The fixture keeps no pointer to the window.
    CTestWindow* Make(uint32_t id, int32_t group = C2Window::kNoGroup)
    {
        auto* window = new CTestWindow(&m_harness.UI(), id);
        window->SetWindowGroup(group);
        return window;
    }
    // Looks in the list of open windows, which is a separate matter from IsVisible. See the window
    // without a group in GroupsExcludeEachOther.
    bool IsOpen(C2Window* window) { return m_harness.UI().GetOpenWindows().Contains(window); }

    EventSpy m_spy;
    UIHarness m_harness{1024, 768};
    WindowEvents m_events;
};
} // namespace

TEST_F(WindowShow, ShowingANewWindowOpensIt)
{
    CTestWindow* window = Make(30);
    EXPECT_FALSE(window->IsVisible());
    window->Show(false);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->AcceptsInput());
    EXPECT_EQ(m_spy.shown, std::vector<uint64_t>{30});
    ASSERT_EQ(m_events.calls.size(), 1u);
    // The flag passed on is the one given to Show: false here, while a window shown as modal
    // reports true.
    EXPECT_EQ(m_events.calls[0], std::make_tuple(1, 30u, false));
    window->Show(false); // already open: nothing
    EXPECT_EQ(m_spy.shown.size(), 1u);
}

TEST_F(WindowShow, ModalWindowRefusesOthersUnlessBypassed)
{
    CTestWindow* modal = Make(31);
    CTestWindow* other = Make(32);
    modal->Show(true);
    EXPECT_TRUE(m_harness.UI().IsModalActive());
    // The refused call is simply dropped: the window stays hidden until Show is called again with
    // the bypass on.
    other->Show(false);
    EXPECT_FALSE(other->IsVisible());
    m_harness.UI().SetShowBypass(true);
    other->Show(false);
    EXPECT_TRUE(other->IsVisible());
    m_harness.UI().SetShowBypass(false);
    // The other window is still visible at this point. Only the hiding of the modal one ends the
    // modal state.
    modal->Hide();
    EXPECT_FALSE(m_harness.UI().IsModalActive());
}

TEST_F(WindowShow, GroupsExcludeEachOther)
{
    CTestWindow* a = Make(33, 3);
    CTestWindow* b = Make(34, 3);
    CTestWindow* loose = Make(35);
    a->Show(false);
    EXPECT_TRUE(IsOpen(a));
    // Windows 33 and 34 share group 3, so opening the second closes the first, and the group
    // itself still counts as open.
    b->Show(false);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
    EXPECT_TRUE(m_harness.UI().IsWindowGroupOpen(3));
    loose->Show(false);
    // A window without a group is not entered in the open list, so IsOpen cannot stand in for
    // IsVisible with such a window.
    EXPECT_FALSE(IsOpen(loose));
    m_harness.UI().CloseWindowGroup(3);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(m_harness.UI().IsWindowGroupOpen(3));
}

TEST_F(WindowShow, ShowRequestMessage)
{
    CTestWindow* window = Make(36);
    struct Case
    {
        uint64_t value;
        bool visibleAfter;
    };
    // The cases act on one window in turn: 2 toggles it (shown, then hidden), 3 leaves it as it is
    // (hidden here, shown after the 1), 1 shows it and 0 hides it.
    const Case cases[] = {{2, true}, {2, false}, {3, false}, {1, true}, {3, true}, {0, false}};
    for (const Case& c : cases)
    {
        window->HandleMessage(UIMSG_WINDOW_SHOW, 0.0f, nullptr, c.value);
        EXPECT_EQ(window->IsVisible(), c.visibleAfter) << c.value;
    }
}

TEST_F(WindowShow, PartnersCloseTogetherWithoutLooping)
{
    CTestWindow* a = Make(37, 5);
    CTestWindow* b = Make(38, 6);
    // This window has to open first, because the modal one shown next would refuse it.
    b->Show(false);
    a->Show(true);
    a->SetPartnerWindowId(38);
    b->SetPartnerWindowId(37);
    // Drops the two "opened" entries, so the list below holds nothing but the closing.
    m_events.calls.clear();
    a->Hide();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(m_harness.UI().GetOpenWindows().IsEmpty());
    // Hiding 37 closes its partner 38 first and reports 37 afterwards, with the flag each was
    // shown with. Each id appears once: 38 names 37 as its own partner, and that way back must not
    // start another round.
    const std::vector<std::tuple<int, uint32_t, bool>> expected = {{4, 38u, false}, {4, 37u, true}};
    EXPECT_EQ(m_events.calls, expected);
}
