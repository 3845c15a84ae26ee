// The game menu on the sample map, through the program's own input: Escape
// opens it and stops the game's time; Exit, answered Yes in the message box,
// ends the level and the program is back in its main menu.
#include "app/core/InputCommands.h"
#include "app/core/LoadingScreenState.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleMenuWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

using namespace playablepath;

namespace
{
constexpr uint64_t kEscapeKey = 0x1B;

class PlayableGameMenuTest : public PlayablePathDriver
{
};
} // namespace

TEST_F(PlayableGameMenuTest, EscapeOpensTheMenuAndPausesAndExitWithYesReturnsToTheMainMenu)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());

    C2Window* menu = Battle()->FindWindow(WindowId::BattleMenu);
    ASSERT_NE(menu, nullptr);
    // Escape does nothing while the loading screen still shows: the render
    // core takes it down with the level's first presented frame.
    ASSERT_TRUE(FramesUntil([] { return !g_bLoadingScreenShown.load(); }));
    PressKey(kEscapeKey);
    ASSERT_TRUE(menu->IsVisible());
    EXPECT_EQ(Battle()->GetPauseCount(), 1);
    const int32_t gameTime = Battle()->GetGameTimeMs();
    Frame();
    Frame();
    EXPECT_EQ(Battle()->GetGameTimeMs(), gameTime) << "the game's time stands while the menu is open";

    const C2UIElement* exit = menu->ElementAt(CBattleMenuWindow::kExit);
    ASSERT_NE(exit, nullptr);
    ClickElement(*exit);
    auto* box = dynamic_cast<C2MsgBoxWindow*>(Battle()->GetUI()->GetHandler(WindowId::MessageBox));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsVisible());
    EXPECT_TRUE(box->IsYesNo());
    const C2UIElement* yes = box->ElementAt(C2MsgBoxWindow::kYesButton);
    ASSERT_NE(yes, nullptr);
    ClickElement(*yes);
    EXPECT_TRUE(FramesUntil([] { return CMainCore::GetCoreMode() == CMainCore::kModeMenu; }));
    EXPECT_EQ(LocalHero(), nullptr);
}
