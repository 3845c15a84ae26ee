// The battle chat: the log's fade on the millisecond clock, which lines wake
// it, its bound, the escaping of peers' lines and the input line's Enter,
// Escape and history.
#include "ui/windows/battle/C2BattleChatWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/windows/menu/C2Console.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the chat window on a stepped clock, so that fading depends on exact millisecond steps and
// not on real time. Lines enter through the global chat functions or AddLine, UpdateFade then
// turns the time since the last waking line into visibility and alpha, and GetLines reads the log
// back. Typing starts with StartTyping and ends through the Enter or Escape handler. The clock
// source, constants, options and console history are shared by the whole process, so the fixture
// sets them before the window is made.
class ChatWindow : public ::testing::Test
{
protected:
    ChatWindow() : clock(3000000LL * 1000)
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        // The options are a singleton, so the value is set here instead of being inherited from an
        // earlier test.
        C2Options::GetInstance()->AllMessages = false;
        // A history of its own, empty at the start: the console's is the player's file otherwise.
        C2Console::SetHistoryPath(m_folder.GamePath(u"history.cfg"));
        // Drops a console left by an earlier test, so that the next one is made under the path
        // just set.
        C2Console::DestroyInstance();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        ui = battle.UseUI();
        chat = new C2BattleChatWindow(ui, 48);
        battle.Battle()->AddWindow(chat);
    }
    ~ChatWindow() override
    {
        // A test may have attached a network that lives in its own body and is gone by now, so the
        // pointer is cleared before the battle is torn down.
        control->SetNetwork(nullptr);
        // The console goes while the path still points into the temporary folder; the path is
        // reset after that.
        C2Console::DestroyInstance();
        C2Console::SetHistoryPath(C2String());
        // The constant outlives the fixture, and a test that switched the chat off would silence
        // the ones after it.
        C2ConstArray::SetInt(ConstId::CHAT_ON, 1);
        // The global source points at a member of this fixture and must not outlive it.
        platform::SetClockSource(nullptr);
    }
    C2UIElement* Element(uint32_t index) { return chat->ElementAt(index); }
    bool LogShown() { return Element(C2BattleChatWindow::kLog)->IsVisible(); }
    // Builds the name part as the host writes it: for Ann, the text "Ann: " with the separator
    // inside the colour tag. A tag in another colour does not count as the host's.
    static C2String NameTag(const char16_t* name)
    {
        C2String named(name);
        named.AppendNarrow(": ");
        WrapInColorTag(named, 29);
        return named;
    }

    // Members are destroyed in reverse order, so the folder and the clock outlive the battle.
    TempFolder m_folder;
    platform::SteppedClock clock;
    CBattleFixture battle;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
    C2BattleChatWindow* chat = nullptr;
};
} // namespace

TEST_F(ChatWindow, LogStaysTenSecondsAfterAWakingLineThenFadesOutOverHalfASecond)
{
    AddBattleChatMessage(C2String(u"hello"), true);
    struct SStep
    {
        int64_t atMs;
        bool shown;
        float logAlpha;
        float backAlpha;
    };
    // The waking line is at 0 ms. At 9999 the ten seconds are not yet over. At 10250, 250 of the
    // 500 fade milliseconds have passed, so the log is at 0.5 and its background at 0.2 * 0.5 =
    // 0.1. At 10501 the fade is over and the log is hidden.
    const SStep steps[] = {{9999, true, 1.0f, 0.2f}, {10250, true, 0.5f, 0.1f}, {10501, false, 0.0f, 0.0f}};
    int64_t now = 0;
    for (const SStep& step : steps)
    {
        // The steps are absolute times but the clock moves by differences: 9999, then 251, then
        // 251.
        clock.AdvanceMilliseconds(step.atMs - now);
        now = step.atMs;
        chat->UpdateFade();
        ASSERT_EQ(LogShown(), step.shown) << step.atMs;
        if (!step.shown)
            continue;
        EXPECT_NEAR(Element(C2BattleChatWindow::kLog)->GetAlpha(), step.logAlpha, 1e-4f) << step.atMs;
        EXPECT_NEAR(Element(C2BattleChatWindow::kLogBackground)->GetAlpha(), step.backAlpha, 1e-4f) << step.atMs;
    }
}

TEST_F(ChatWindow, SystemLinesDoNotWakeAFadedLogAndNothingIsAddedWithTheChatOff)
{
    // Twenty seconds is well past the 10.5 that a log stays up, so the log can be seen only if a
    // new line wakes it.
    clock.AdvanceMilliseconds(20000);
    AddBattleChatMessage(C2String(u"loot"), false);
    chat->UpdateFade();
    EXPECT_FALSE(LogShown());
    AddBattleChatPeerLine(NameTag(u"Ann") + u"hi");
    chat->UpdateFade();
    EXPECT_TRUE(LogShown());
    // Both lines are there: the loot line was stored although it did not wake the log.
    EXPECT_EQ(chat->GetLines(5).GetCount(), 2);

    C2ConstArray::SetInt(ConstId::CHAT_ON, 0);
    AddBattleChatMessage(C2String(u"more"), true);
    EXPECT_EQ(chat->GetLines(5).GetCount(), 2);
}

TEST_F(ChatWindow, PeerLinesKeepOnlyTheHostsNameTag)
{
    C2String blue(u"[ff0000ff]Eve: [/ff0000ff]");
    struct SCase
    {
        C2String line;
        C2String logged;
    };
    // In the first row the name tag stays and the text behind it is escaped. The second has the
    // same shape in another colour, so the whole line is escaped, tag included. The third is
    // markup without a name, and an empty line stays empty.
    const SCase cases[] = {
        {NameTag(u"Ann") + u"hi [ffff0000]x", NameTag(u"Ann") + EscapeMarkup(C2String(u"hi [ffff0000]x"))},
        {blue + u"hi", EscapeMarkup(blue + u"hi")},
        {C2String(u"[ffff0000]"), EscapeMarkup(C2String(u"[ffff0000]"))},
        {C2String(), C2String()},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(std::u16string(UnitsOf(EscapePeerChatLine(c.line))), std::u16string(UnitsOf(c.logged)));
}

TEST_F(ChatWindow, LogKeepsItsLastTwoHundredLines)
{
    for (int32_t i = 0; i < 250; ++i)
        chat->AddLine(C2String::FromFormat(u"line %d", i), false);
    const A2Array<C2String> all = chat->GetLines(1000);
    ASSERT_EQ(all.GetCount(), C2BattleChatWindow::kMaxLines);
    EXPECT_TRUE(all[0] == C2String(u"line 50"));
    // A smaller count takes the newest lines, here 230 to 249, still in order.
    const A2Array<C2String> last = chat->GetLines(20);
    ASSERT_EQ(last.GetCount(), 20);
    EXPECT_TRUE(last[19] == C2String(u"line 249"));
}

TEST_F(ChatWindow, EnterSendsAPlainLineAndClosesTheInputEscapeClosesWithoutSending)
{
    CRecordingNetwork network;
    control->SetNetwork(&network);
    chat->StartTyping(C2String(u"hi all"));
    EXPECT_TRUE(Element(C2BattleChatWindow::kInput)->IsVisible());
    EXPECT_TRUE(Element(C2BattleChatWindow::kLog)->IsMouseEnabled());
    EXPECT_TRUE(chat->GetInputText() == C2String(u"hi all"));
    // The handler takes the text from its argument, as the edit field would pass it.
    chat->OnInputEnter(0, UIMSG_ENTER, 0.0f, u"hi all", 0);
    EXPECT_FALSE(Element(C2BattleChatWindow::kInput)->IsVisible());
    EXPECT_FALSE(Element(C2BattleChatWindow::kLog)->IsMouseEnabled());
    ASSERT_EQ(network.calls.size(), 1u);
    const std::vector<uint8_t>& block = network.calls[0].block;
    ASSERT_GE(block.size(), 2u);
    // The message id is the first two bytes of the block, low byte first.
    EXPECT_EQ(block[0] | (block[1] << 8), EGCM_CHAT);

    chat->StartTyping(C2String(u"never sent"));
    EXPECT_TRUE(chat->OnEscape());
    EXPECT_FALSE(Element(C2BattleChatWindow::kInput)->IsVisible());
    EXPECT_EQ(chat->GetInputText().GetLength(), 0);
    // The return value tells whether Escape was used: true when it closed the input, false when
    // there was nothing to close.
    EXPECT_FALSE(chat->OnEscape());
    EXPECT_EQ(network.calls.size(), 1u);
}

TEST_F(ChatWindow, UpWithoutHistoryLeavesASlash)
{
    // A text no command name holds: with two or more matches Up would go to the list.
    chat->StartTyping(C2String(u"/qq"));
    // 0x26 is the virtual key code of the Up arrow. The fixture's history is empty, so there is no
    // earlier line to fetch and the typed text gives way to a lone slash.
    chat->OnInputKey(0, UIMSG_EDIT_KEY, 0.0f, nullptr, 0x26);
    EXPECT_TRUE(chat->GetInputText() == C2String(u"/"));
}
