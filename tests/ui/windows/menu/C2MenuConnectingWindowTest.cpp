// The connecting window follows the transport's connection state frame by
// frame: dots every 500 ms while connecting, the final texts at once, and a
// button that gives the connection up where Escape only hides the window.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "platform/VirtualKeys.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MenuConnectingWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// 500 ms is exactly 50 of these frames, so a test can check both the frame on the boundary and the
// one just past it.
constexpr float kConnectingFrameMs = 10.0f;

class MenuConnectingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The control reaches the window through the main core, and the state is read from the
        // network set here, so both must be in place before the window is shown.
        m_control = new CClientGameControl();
        m_control->SetNetwork(&m_network);
        CMainCore::GetInstance(true)->SetGameControl(m_control);
        m_window = new C2MenuConnectingWindow(&m_harness.UI(), WindowId::MenuConnecting);
        m_window->Show(true);
    }
    // Runs before the members are destroyed, so the core gives up the control while the m_network
    // it points to still exists.
    void TearDown() override { CMainCore::GetInstance(true)->SetGameControl(nullptr); }

    // One frame in the given state.
    void Frame(int32_t state)
    {
        // The state is set before the frame because the window polls it during the frame.
        m_network.m_nConnectionState = state;
        m_harness.Frame(kConnectingFrameMs);
    }
    std::u16string Status() { return m_harness.Element(m_window, C2MenuConnectingWindow::kStatus)->GetText(); }
    std::u16string Button()
    {
        auto* icon = dynamic_cast<C2UIIcon*>(m_harness.Element(m_window, C2MenuConnectingWindow::kButton));
        // A missing icon or caption gives an empty text, so the comparison fails instead of the
        // test crashing.
        return icon != nullptr && icon->GetLabel() != nullptr ? icon->GetLabel()->GetText() : u"";
    }

    UIHarness m_harness;
    CRecordingNetwork m_network;
    CClientGameControl* m_control = nullptr; // the main core's
    C2MenuConnectingWindow* m_window = nullptr;
};
} // namespace

TEST_F(MenuConnectingWindowTest, ConnectingShowsItsTextWithTheFirstDotAndStepsEvery500Ms)
{
    struct Case
    {
        int32_t elapsed; // ms since the frame that saw state 1
        const char16_t* status;
    };
    // The text steps on the first frame past 500 ms, and the count then starts again: 500 still
    // shows pinging, 510 has the first dot, 510 + 510 = 1020 the second and 1530 the third.
    const Case cases[] = {
        {0, u"common.network.pinging"},      {500, u"common.network.pinging"},
        {510, u"common.network.connecting."}, {1010, u"common.network.connecting."},
        {1020, u"common.network.connecting.."}, {1520, u"common.network.connecting.."},
        {1530, u"common.network.connecting..."}, {1690, u"common.network.connecting..."},
    };
    // This frame sees state 1 first and counts as 0 ms, so it is not added to elapsed.
    Frame(1);
    int32_t elapsed = 0;
    for (const Case& c : cases)
    {
        // The time runs on from row to row, so the rows must ascend: from 500 to 510 this sends
        // one frame.
        while (elapsed < c.elapsed)
        {
            Frame(1);
            elapsed += static_cast<int32_t>(kConnectingFrameMs);
        }
        EXPECT_EQ(Status(), c.status) << "at " << c.elapsed << " ms";
    }
    EXPECT_EQ(Button(), u"common.cancel");
}

TEST_F(MenuConnectingWindowTest, TheEndStatesShowTheirTextsAtOnce)
{
    // Still at 0 when opened: pinging stays.
    for (int i = 0; i < 3; ++i)
        Frame(0);
    EXPECT_EQ(Status(), u"common.network.pinging");
    EXPECT_EQ(Button(), u"common.cancel");

    // Unlike state 1, state 2 replaces the text on its first frame, still without a dot.
    Frame(2);
    EXPECT_EQ(Status(), u"common.network.authenticating");
    // 60 frames are 600 ms, past the first step at 510 and short of the second at 1020, so there
    // is exactly one dot.
    for (int i = 0; i < 60; ++i)
        Frame(2);
    EXPECT_EQ(Status(), u"common.network.authenticating.");
    Frame(3);
    EXPECT_EQ(Status(), u"common.network.connected");
    EXPECT_EQ(Button(), u"common.close");
    EXPECT_FALSE(m_window->IsAnimating());

    // Back to 0 after it left 0: refused.
    Frame(0);
    // The value is the same 0 that meant pinging at the start; what differs is that the window has
    // seen another state since.
    EXPECT_EQ(Status(), u"common.network.connection_refused");
    EXPECT_EQ(Button(), u"common.close");

    // Opening again starts from pinging.
    m_window->Hide();
    m_window->Show(true);
    // The network still reports 0 and no frame has run, so hiding and showing alone must forget
    // the old state, or the next frame would read as a refusal.
    EXPECT_EQ(Status(), u"common.network.pinging");
    EXPECT_EQ(m_window->GetLastState(), 0);
}

TEST_F(MenuConnectingWindowTest, EscapeOnlyHidesAndTheButtonDisconnects)
{
    Frame(1);
    m_harness.Key(platform::VK_ESCAPE);
    EXPECT_FALSE(m_window->IsVisible());
    EXPECT_TRUE(m_network.CallsOf("Disconnect").empty());

    m_window->Show(true);
    m_harness.Send(m_window, C2MenuConnectingWindow::kButton, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_window->IsVisible());
    const auto disconnects = m_network.CallsOf("Disconnect");
    // Stops the test here if the list is empty, because the next line reads its first entry.
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0].user, 1u); // the reason: the user's command
}

TEST(MenuConnectingWindow, WithoutATransportTheStateIsNone)
{
    UIHarness harness;
    CMainCore::GetInstance(true)->SetGameControl(nullptr);
    auto* window = new C2MenuConnectingWindow(&harness.UI(), WindowId::MenuConnecting);
    window->Show(true);
    harness.Frame(kConnectingFrameMs);
    EXPECT_EQ(std::u16string(harness.Element(window, C2MenuConnectingWindow::kStatus)->GetText()),
              u"common.network.pinging");
    // With no transport there is nothing to disconnect, yet the click must still close the window.
    harness.Send(window, C2MenuConnectingWindow::kButton, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(window->IsVisible());
}
