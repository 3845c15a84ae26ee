// The console through the program's own input: the key the options bind to
// the console opens window 2 in the main menu and in a level, and a line
// typed there and sent with Enter runs its command.
#include "app/core/InputCommands.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/FileSystem.h"
#include "platform/VirtualKeys.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/CommandKeys.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2ConsoleWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace playablepath;

namespace
{
// The console has no default key: the options hold one for it, as a player's
// settings may. F12 types no character into the line the key opens.
constexpr uint64_t kConsoleKey = platform::VK_F12;

class PlayableConsoleTest : public PlayablePathDriver
{
protected:
    // A submitted line saves the history, which the driver keeps out of the
    // source tree's data.
    void SetUp() override
    {
        PlayablePathDriver::SetUp();
        m_bHadHistoryFolder = std::filesystem::exists(HistoryFolder());
    }
    void TearDown() override
    {
        PlayablePathDriver::TearDown();
        if (!m_bHadHistoryFolder)
        {
            EXPECT_FALSE(std::filesystem::exists(HistoryFolder())) << "the test wrote into the checkout";
        }
    }
    static std::filesystem::path HistoryFolder()
    {
        return std::filesystem::path(GAME_SOURCE_DIR) / "data" / "Cfg" / "Console";
    }
    bool m_bHadHistoryFolder = false;

    static C2UI* ActiveUI() { return CMainCore::GetInstance(false)->GetActiveUI(); }
    static C2Window* ConsoleWindow()
    {
        C2UI* ui = ActiveUI();
        return ui != nullptr ? dynamic_cast<C2Window*>(ui->GetHandler(WindowId::Console)) : nullptr;
    }
    // The binding goes into the options and into the interface running now;
    // an interface made later registers it from the options.
    static void BindTheConsoleKey()
    {
        SCmdKeyReg key;
        key.keyCode = kConsoleKey;
        SCmdKeyRegType value;
        value.command = CKT_CONSOLE;
        value.listed = false;
        C2Options::GetInstance()->KeyBindings.Set(key, value);
        ActiveUI()->AddCommandKey(key, value);
    }
    // A full-screen video (the menu's and the level's openings; the stand-in
    // graphics core never ends one) takes the first Escape or Enter, as a
    // player skips it.
    void SkipTheVideo()
    {
        if (CMainCore::GetInstance(false)->IsForegroundVideoPlaying())
            PressKey(platform::VK_ESCAPE);
        ASSERT_FALSE(CMainCore::GetInstance(false)->IsForegroundVideoPlaying());
    }
    // Each character as the base core reports typing: the key, its
    // character, the key's release; one frame.
    void Type(const std::u16string& text)
    {
        for (const char16_t c : text)
        {
            const uint64_t key = c >= u'a' && c <= u'z' ? static_cast<uint64_t>(c - u'a' + u'A') : c;
            CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, key, 0));
            CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kChar, c, 0));
            CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, key, 0));
            Frame();
        }
    }
    std::string LogText()
    {
        C2Window* window = ConsoleWindow();
        auto* log = window != nullptr ? dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog)) : nullptr;
        std::string out;
        if (log != nullptr)
            for (const char16_t* p = log->GetText(); *p != 0; ++p)
                out.push_back(static_cast<char>(*p));
        return out;
    }
};
} // namespace

TEST_F(PlayableConsoleTest, TheConsoleKeyOpensTheConsoleInTheMenuAndInALevelWhereSaveGameWritesACopy)
{
    StartTheProgram();
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    SkipTheVideo();
    // The news the menu shows after its video, one Escape an item.
    auto* news = dynamic_cast<C2Window*>(ActiveUI()->GetHandler(WindowId::MenuNews));
    ASSERT_NE(news, nullptr);
    for (int32_t frame = 0; frame < 120 && !news->IsVisible(); ++frame)
        Frame();
    for (int32_t item = 0; item < 10 && news->IsVisible(); ++item)
        PressKey(platform::VK_ESCAPE);
    ASSERT_FALSE(news->IsVisible());
    BindTheConsoleKey();
    C2Window* menuConsole = ConsoleWindow();
    ASSERT_NE(menuConsole, nullptr);
    ASSERT_FALSE(menuConsole->IsVisible());
    PressKey(kConsoleKey);
    EXPECT_TRUE(menuConsole->IsVisible()) << "the key opens the console in the main menu";
    // The focused input line takes every key, the console key too: Escape
    // closes the console.
    PressKey(kConsoleKey);
    EXPECT_TRUE(menuConsole->IsVisible());
    PressKey(platform::VK_ESCAPE);
    EXPECT_FALSE(menuConsole->IsVisible()) << "Escape in the input line closes it";

    StartANewCharacter();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    SkipTheVideo();
    C2Window* levelConsole = ConsoleWindow();
    ASSERT_NE(levelConsole, nullptr);
    ASSERT_FALSE(levelConsole->IsVisible());
    PressKey(kConsoleKey);
    ASSERT_TRUE(levelConsole->IsVisible()) << "the key opens the console in the level";

    // The console's copies go below the save folder, where the menu lists no character.
    const std::filesystem::path save = platform::ResolvePath(
        std::u16string(CCharacterProfile::GetSaveFolder().GetBuffer()) + u"backup\\console\\hero.sav");
    ASSERT_FALSE(std::filesystem::exists(save));
    const float mana = LocalHero()->GetMana();
    Type(u"/SaveGame hero");
    PressKey(platform::VK_RETURN);
    EXPECT_TRUE(std::filesystem::exists(save)) << save;
    EXPECT_NE(LogText().find("Game Saved to "), std::string::npos) << LogText();
    EXPECT_TRUE(levelConsole->IsVisible());
    for (int32_t frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(LocalHero()->GetMana(), mana) << "the typed A reached the healing prayer's key";
    EXPECT_EQ(std::u16string(levelConsole->ElementAt(C2ConsoleWindow::kInput)->GetText()), u"")
        << "the line is emptied after it was sent";
}
