// The battle chat on the sample map, through the program's own input: Enter
// opens the chat's input line, the typed command runs when Enter is pressed
// again, and its answer shows in the chat's log.
#include "app/core/CoreCommandTypes.h"
#include "app/core/InputCommands.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleChatWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

using namespace playablepath;

namespace
{
constexpr uint64_t kReturnKey = 0x0D;

class PlayableChatTest : public PlayablePathDriver
{
protected:
    // A typed command goes into the console's history, which the driver
    // keeps out of the checkout's data.
    void TearDown() override
    {
        PlayablePathDriver::TearDown();
        if (!m_hadHistory)
        {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(GAME_SOURCE_DIR) / "data" / "Cfg" / "Console"))
                << "the test wrote into the checkout";
        }
    }
    const bool m_hadHistory = std::filesystem::exists(std::filesystem::path(GAME_SOURCE_DIR) / "data" / "Cfg" / "Console");

    // Characters as the base core reports typing.
    void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
        {
            CGameCoreThread::PostCommand(
                new CCTIDWLParams(CoreCommandType::kChar, static_cast<uint64_t>(static_cast<unsigned char>(*c)), 0));
            Frame();
        }
    }
};

std::string ChatNarrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetAt(i));
    return out;
}
} // namespace

TEST_F(PlayableChatTest, HelpTypedInTheChatIsAnsweredInItsLog)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    auto* chat = dynamic_cast<C2BattleChatWindow*>(Battle()->FindWindow(WindowId::BattleChat));
    ASSERT_NE(chat, nullptr);
    const C2UIElement* input = chat->ElementAt(C2BattleChatWindow::kInput);
    ASSERT_NE(input, nullptr);

    PressKey(kReturnKey);
    ASSERT_TRUE(input->IsEffectivelyVisible()) << "Enter opens the chat's input line";
    Type("/help");
    PressKey(kReturnKey);
    EXPECT_FALSE(input->IsEffectivelyVisible());

    std::string log;
    for (const C2String& line : chat->GetLines(C2BattleChatWindow::kMaxLines))
        log += ChatNarrow(line) + "\n";
    EXPECT_NE(log.find("Here's a list of available console commands:\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nChecksum\nFixLair\nFixQuest\nFPS\nHelp\n"), std::string::npos) << log;
    EXPECT_EQ(chat->GetInputText().GetLength(), 0);
}
