// The password exchange of a joining client: the host's REQUEST_PASSWORD
// opens the input window, Enter sends PASSWORD once, a repeated request says
// the password was wrong and lets the player try again.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/PasswordExchange.h"
#include "platform/VirtualKeys.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2InputWindow.h"
#include "ui/windows/menu/C2MenuConnectingWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using PasswordBytes = std::vector<uint8_t>;

// REQUEST_PASSWORD (502) is its id alone.
const uint8_t kPwRequest[2] = {0xF6, 0x01};
constexpr uint32_t kPwFromServer = 0;
// A typed letter (WM_CHAR).
constexpr int32_t kPwChar = 0x0102;

class MenuPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_control = new CClientGameControl();
        m_control->SetNetwork(&m_network);
        CMainCore::GetInstance(true)->SetGameControl(m_control);
        m_input = new C2InputWindow(&m_harness.UI(), WindowId::MenuInput);
        m_box = new C2MsgBoxWindow(&m_harness.UI(), WindowId::MessageBox);
    }
    void TearDown() override { CMainCore::GetInstance(true)->SetGameControl(nullptr); }

    std::vector<PasswordBytes> Sent() const
    {
        std::vector<PasswordBytes> blocks;
        for (const CRecordingNetwork::SCall& call : m_network.CallsOf("Send"))
            blocks.push_back(call.block);
        return blocks;
    }
    void Type(const char16_t* text) { m_harness.Set(m_input, C2InputWindow::kEdit, UIProp::Text, 0.0f, text); }
    // Letter by letter through the interface's key input, as a player types.
    void TypeKeys(const std::u16string& text)
    {
        const bool off = false;
        for (const char16_t letter : text)
            m_harness.UI().HandleInput(kPwChar, letter, 0, &off, &off, &off);
    }
    std::u16string Typed() { return m_harness.Element(m_input, C2InputWindow::kEdit)->GetText(); }

    UIHarness m_harness;
    CRecordingNetwork m_network;
    CClientGameControl* m_control = nullptr; // the main core's
    C2InputWindow* m_input = nullptr;
    C2MsgBoxWindow* m_box = nullptr;
};
} // namespace

TEST_F(MenuPasswordTest, TheBlockIsTheIdTwoZeroBytesAndTheHashOfTheTextAsTyped)
{
    struct Case
    {
        const char16_t* text;
        PasswordBytes bytes;
    };
    // HashName: h = h * 65599 + unit, from 0.
    const Case cases[] = {
        {u"Secret", {0x33, 0x02, 0x00, 0x00, 0x70, 0xBD, 0x4F, 0x33}},
        {u"secret", {0x33, 0x02, 0x00, 0x00, 0x50, 0xE5, 0xDB, 0xF8}},
        {u"", {0x33, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        const CGameMessageRecord<8> record = MakePasswordMessage(c.text);
        EXPECT_EQ(PasswordBytes(record.Data(), record.Data() + record.Size()), c.bytes)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

TEST_F(MenuPasswordTest, EnterSendsOnceUntilTheHostAsksAgain)
{
    m_control->OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    ASSERT_TRUE(m_input->IsVisible());
    Type(u"Secret");
    m_harness.Key(platform::VK_RETURN);
    m_harness.Key(platform::VK_RETURN);
    const PasswordBytes secret = {0x33, 0x02, 0x00, 0x00, 0x70, 0xBD, 0x4F, 0x33};
    EXPECT_EQ(Sent(), std::vector<PasswordBytes>{secret});
    EXPECT_TRUE(m_input->IsVisible());

    // The host refuses it: the box says so and the text is cleared.
    m_control->OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    EXPECT_TRUE(m_box->IsVisible());
    EXPECT_TRUE(m_box->GetText() == u"menu.wrongpassword");
    EXPECT_EQ(Typed(), u"");
    EXPECT_FALSE(m_input->IsSent());
    m_harness.Send(m_box, C2MsgBoxWindow::kOkButton, UIMSG_LEFT_CLICK);
    ASSERT_FALSE(m_box->IsVisible());

    Type(u"secret");
    EXPECT_TRUE(m_input->OnEnter());
    const PasswordBytes lower = {0x33, 0x02, 0x00, 0x00, 0x50, 0xE5, 0xDB, 0xF8};
    EXPECT_EQ(Sent(), (std::vector<PasswordBytes>{secret, lower}));

    m_harness.Key(platform::VK_ESCAPE);
    EXPECT_FALSE(m_input->IsVisible());
    EXPECT_EQ(m_network.CallsOf("Disconnect").size(), 0u);
}

// An empty box sends nothing: no host with a password takes an empty one,
// and a player who pressed Enter before typing would only be told it is wrong.
TEST_F(MenuPasswordTest, EnterOnAnEmptyBoxSendsNothingAndTheTypedWordsGoLater)
{
    m_control->OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    ASSERT_TRUE(m_input->IsVisible());
    m_harness.Frame();
    m_harness.Key(platform::VK_RETURN);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(m_input->IsSent());
    EXPECT_TRUE(m_input->IsVisible());

    TypeKeys(u"Secret");
    m_harness.Key(platform::VK_RETURN);
    const PasswordBytes secret = {0x33, 0x02, 0x00, 0x00, 0x70, 0xBD, 0x4F, 0x33};
    EXPECT_EQ(Sent(), std::vector<PasswordBytes>{secret});
}

// The host asks while the Connecting box is open, as it is on a join: the
// letters the player types go into the password box, Enter sends them, and
// the Connecting box's Cancel is not covered by the password box.
TEST_F(MenuPasswordTest, OverTheConnectingBoxTypedLettersAreSentAndCancelStaysInReach)
{
    auto* connecting = new C2MenuConnectingWindow(&m_harness.UI(), WindowId::MenuConnecting);
    connecting->Show(true);
    m_control->OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    ASSERT_TRUE(m_input->IsVisible());
    m_harness.Frame();
    TypeKeys(u"Secret");
    EXPECT_EQ(Typed(), u"Secret");
    m_harness.Key(platform::VK_RETURN);
    const PasswordBytes secret = {0x33, 0x02, 0x00, 0x00, 0x70, 0xBD, 0x4F, 0x33};
    EXPECT_EQ(Sent(), std::vector<PasswordBytes>{secret});

    m_harness.Frame();
    const C2Rect cancel = m_harness.Element(connecting, C2MenuConnectingWindow::kButton)->GetScreenRect();
    const C2Rect box = m_harness.Element(m_input, C2InputWindow::kBackground)->GetScreenRect();
    const bool covered = cancel.left < box.right && box.left < cancel.right && cancel.top < box.bottom &&
                         box.top < cancel.bottom;
    EXPECT_FALSE(covered) << "the password box lies over the Cancel button";
    m_harness.Click(static_cast<float>(cancel.left + cancel.right) * 0.5f,
                    static_cast<float>(cancel.top + cancel.bottom) * 0.5f);
    EXPECT_FALSE(connecting->IsVisible());
    EXPECT_EQ(m_network.CallsOf("Disconnect").size(), 1u);
    // The join is over: its password box goes with it.
    EXPECT_FALSE(m_input->IsVisible());
}

// The interface dump is read outside the program (a watcher, a test's
// harness): a password in it stays as hidden as on the screen.
TEST_F(MenuPasswordTest, TheInterfaceDumpShowsTheTypedPasswordAsItsMask)
{
    m_control->OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    ASSERT_TRUE(m_input->IsVisible());
    m_harness.Frame();
    TypeKeys(u"Secret");
    m_harness.Frame();
    ASSERT_EQ(Typed(), u"Secret");
    const std::string dump = m_harness.UI().DescribeShownTexts();
    EXPECT_EQ(dump.find("Secret"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\t******\n"), std::string::npos) << dump;
}

TEST_F(MenuPasswordTest, ARequestFromAnotherLinkThanTheServerIsDropped)
{
    m_control->OnMessage(7, kPwRequest, sizeof(kPwRequest));
    EXPECT_FALSE(m_input->IsVisible());
    EXPECT_FALSE(m_box->IsVisible());
    const uint8_t longer[4] = {0xF6, 0x01, 0x00, 0x00};
    m_control->OnMessage(kPwFromServer, longer, sizeof(longer));
    EXPECT_FALSE(m_input->IsVisible());
}

TEST(MenuPasswordRequest, AnInterfaceWithoutTheInputWindowIgnoresIt)
{
    UIHarness harness;
    auto* box = new C2MsgBoxWindow(&harness.UI(), WindowId::MessageBox);
    CClientGameControl control;
    control.OnMessage(kPwFromServer, kPwRequest, sizeof(kPwRequest));
    EXPECT_FALSE(box->IsVisible());
}
