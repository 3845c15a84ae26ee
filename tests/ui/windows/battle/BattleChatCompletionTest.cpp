// The battle chat's input line completes the console's command names after
// a "/", as the console window does, and its arrows browse the console's
// history or go to the list.
#include "ui/windows/battle/C2BattleChatWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2Console.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace chatcompletiontest
{
// Keeps the low byte of each UTF-16 unit, so it is right for the ASCII names and messages compared
// here; a null pointer gives an empty string.
std::string ChatNarrow(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// A command handler that ignores its arguments. The "x" test needs names to match, not commands to
// run.
bool NoSuchCommand(const C2Console::SCHDescriptor&, A2Array<C2String>&, C2String&, bool)
{
    return true;
}

class ChatCompletion : public ::testing::Test
{
protected:
    // The console is a singleton that outlives a test, so the history path is set first and any
    // console left over is destroyed before the chat window is made. The window is left as a
    // player has it after pressing "/": typing, with the slash in the line.
    ChatCompletion() : clock(3000000LL * 1000)
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        // The console keeps what Enter submits in its history file: here, not in the player's folder.
        C2Console::SetHistoryPath(m_folder.GamePath(u"history.cfg"));
        C2Console::DestroyInstance();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.PlayAsLocalUser(hero);
        ui = battle.UseUI();
        battle.Core()->SetActiveUIOverride(ui);
        chat = new C2BattleChatWindow(ui, 48);
        battle.Battle()->AddWindow(chat);
        chat->StartTyping(C2String(u"/"));
    }
    // Undoes every global setting while the members still live: the clock source points at a
    // member, and the UI override at an interface of the battle.
    ~ChatCompletion() override
    {
        C2Console::DestroyInstance();
        C2Console::SetHistoryPath(C2String());
        battle.Core()->SetActiveUIOverride(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::SetClockSource(nullptr);
    }
    C2UIEditBox& Input() { return *dynamic_cast<C2UIEditBox*>(chat->ElementAt(C2BattleChatWindow::kInput)); }
    std::string InputText() { return ChatNarrow(Input().GetText()); }
    // The user's typing into a line that holds only the "/": the box tells the window of each change.
    void Type(const char16_t* text)
    {
        Input().SetProperty(UIProp::Text, 0.0f, u"/", 0);
        Input().SetProperty(UIProp::InsertText, 0.0f, text, 0);
    }
    // Keys are Windows virtual-key codes: 8 is Backspace, 0x26 Up and 0x28 Down.
    void Key(uint64_t key) { chat->OnInputKey(0, UIMSG_EDIT_KEY, 0.0f, nullptr, key); }
    void Enter() { chat->OnInputEnter(0, UIMSG_ENTER, 0.0f, Input().GetText(), 0); }
    // A selection whose two ends meet holds no characters and counts as none.
    bool Selected() { return Input().HasSelection() && Input().GetSelectionStart() != Input().GetSelectionEnd(); }
    C2UIListBox& List() { return *dynamic_cast<C2UIListBox*>(chat->ElementAt(C2BattleChatWindow::kList)); }
    bool ListShown() { return List().IsEffectivelyVisible(); }
    std::string Log()
    {
        return ChatNarrow(dynamic_cast<C2UITextBox*>(chat->ElementAt(C2BattleChatWindow::kLog))->GetText());
    }

    TempFolder m_folder;
    C2String m_savedBase;
    platform::SteppedClock clock;
    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    C2BattleChatWindow* chat = nullptr;
};
} // namespace chatcompletiontest

using chatcompletiontest::ChatCompletion;

TEST_F(ChatCompletion, OneNameIsProposedAndEnterAcceptsBeforeItSubmits)
{
    // "/sav" is four characters long, so the proposed rest, "eGame", is selected from index 4. The
    // smaller end is taken because the caret may stand at either end of the selection. The first
    // Enter drops the selection and keeps the words; the second submits the line, and the command
    // without its argument logs its usage.
    Type(u"sav");
    EXPECT_EQ(InputText(), "/SaveGame");
    EXPECT_EQ(std::min(Input().GetSelectionStart(), Input().GetSelectionEnd()), 4);
    Enter();
    EXPECT_EQ(InputText(), "/SaveGame");
    EXPECT_FALSE(Selected());
    Enter();
    EXPECT_NE(Log().find("/SaveGame"), std::string::npos);
    EXPECT_NE(Log().find("Usage: SaveGame filename"), std::string::npos);

    chat->StartTyping(C2String(u"/"));
    // The name is already typed out, so there is no rest to select: the letters take the command's
    // own case and the space stays.
    Type(u"fixquest ");
    EXPECT_EQ(InputText(), "/FixQuest ");
    EXPECT_FALSE(Selected());
}

TEST_F(ChatCompletion, SeveralNamesFillTheListAndTooManyOrABackspaceProposeNothing)
{
    Type(u"f");
    ASSERT_TRUE(ListShown());
    // Three counts the console's own commands that match "f"; a new command that matches changes
    // it.
    EXPECT_EQ(List().GetCount(), 3);
    Key(0x28);
    EXPECT_EQ(List().GetSelectedIndex(), 0);

    Input().SetProperty(UIProp::Text, 0.0f, u"/", 0);
    // The Backspace comes before the insertion, and the same "sav" that completes in the test
    // above now stays as typed.
    Key(8);
    Input().SetProperty(UIProp::InsertText, 0.0f, u"sav", 0);
    EXPECT_EQ(InputText(), "/sav");

    // 21 names hold an "x": no list.
    for (int32_t i = 0; i < 21; ++i)
        C2Console::GetInstance()->RegisterCommand(C2String::FromFormat(u"Xtra%d", i),
                                                  &chatcompletiontest::NoSuchCommand, 0);
    Type(u"x");
    EXPECT_FALSE(ListShown());

    // Up with no history leaves only the "/".
    Input().SetProperty(UIProp::Text, 0.0f, u"/", 0);
    // Nothing was submitted in this test and the history file lies in its own temporary folder, so
    // there is no older line to fetch.
    Key(0x26);
    EXPECT_EQ(InputText(), "/");
}
