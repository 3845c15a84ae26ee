// The options window through the player's own input: the main menu's options
// button opens it, a quality level clicked there is in the settings store when
// the program starts again; in a level, a key rebound on its controls page is
// the key the HUD's button captions name.
#include "app/core/C2Mouse.h"
#include "app/core/InputCommands.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioSystemHandler.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/Clock.h"
#include "profile/options/C2Options.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/foundation/TempFolder.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "ui/KeyText.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2OptionsWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace playableoptions
{
using maincoretest::DataFolderFixture;

constexpr uint32_t kMainMenuOptionsButton = 4;
constexpr uint32_t kBattleMenuOptionsButton = 2;
constexpr uint32_t kLowerRightInventoryButton = 6;
constexpr int32_t kInventoryCommand = 62;

void DropAudioCommand(CCoreThreadInterchangeData* command)
{
    delete command;
}

// The menu scene on a stepped frame time, its load answered at once.
class COptionsMenuCore : public CGLMenuCore
{
public:
    float ReadFrameTime() const override { return 16.0f; }
    void FinishLoading()
    {
        OnLevelPropertiesLoaded();
        OnFinishedLoad();
        CGraphicsCoreThread::DiscardQueue();
    }
};

class PlayableOptionsMenuTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        m_homeVariable.PointAt(m_documents.Root());
        CAudioSystemHandler::SetPoster(&DropAudioCommand);
        platform::SetClockSource(&m_clock);
        m_core = CMainCore::GetInstance(true);
        m_core->SetScreenSize(1280, 720);
        CGraphicsCoreThread::DiscardQueue();
    }
    void TearDown() override
    {
        m_menu.reset();
        CGraphicsCoreThread::DiscardQueue();
        CMainCore::DestroyInstance();
        platform::SetClockSource(nullptr);
        CAudioSystemHandler::SetPoster(nullptr);
        m_homeVariable.Restore();
        DataFolderFixture::TearDown();
    }

    // One menu frame with the mouse as the base core reports it.
    void Frame(float x, float y, bool left)
    {
        CCTID_MouseStateParams state;
        state.x = x;
        state.y = y;
        state.bLeft = left;
        C2Mouse* mouse = m_core->GetMouse();
        mouse->HandleCommand(&state);
        m_clock.AdvanceMilliseconds(16);
        CGameToGraphicsInterchangeData record;
        m_menu->RunFrame(&record);
        mouse->EndFrame();
    }
    // A press and release of the left button on the middle of the element.
    void Click(const C2UIElement& element)
    {
        const C2Rect& rect = element.GetScreenRect();
        const float x = static_cast<float>(rect.left + rect.right) * 0.5f;
        const float y = static_cast<float>(rect.top + rect.bottom) * 0.5f;
        Frame(x, y, false);
        Frame(x, y, true);
        Frame(x, y, false);
        Frame(x, y, false);
    }
    C2UIElement* Element(uint32_t windowId, uint32_t index)
    {
        C2UI* ui = m_menu->GetUI();
        C2Window* window = m_menu->FindWindow(windowId);
        return window != nullptr ? window->FindElement(ui->GetElementId(MakeControlKey(windowId, index))) : nullptr;
    }

    platform::SteppedClock m_clock;
    CMainCore* m_core = nullptr;
    std::unique_ptr<COptionsMenuCore> m_menu = std::make_unique<COptionsMenuCore>();
    TempFolder m_documents;

private:
    ScopedHome m_homeVariable;
};

TEST_F(PlayableOptionsMenuTest, TheOptionsButtonOpensWindowSixAndAClickedQualityLevelIsThereAfterARestart)
{
    C2Options* options = C2Options::GetInstance();
    ASSERT_TRUE(options->AddProfile(u"p0", u"Player"));
    options->SelectProfile(0);
    m_menu->CreateUI();
    m_menu->FinishLoading();
    Frame(0.0f, 0.0f, false);

    C2Window* optionsWindow = m_menu->FindWindow(WindowId::MenuOptions);
    ASSERT_NE(dynamic_cast<C2OptionsWindow*>(optionsWindow), nullptr);
    ASSERT_FALSE(optionsWindow->IsVisible());
    C2UIElement* button = Element(WindowId::MenuMain, kMainMenuOptionsButton);
    ASSERT_NE(button, nullptr);
    // The news the menu opens with are read and closed first.
    C2Window* news = m_menu->FindWindow(WindowId::MenuNews);
    if (news != nullptr && news->IsVisible())
        Click(*Element(WindowId::MenuNews, CMenuNewsWindow::kOkButton));
    ASSERT_FALSE(m_menu->GetUI()->IsModalActive());
    Click(*button);
    ASSERT_TRUE(optionsWindow->IsVisible());

    // The video tab, then the quality row two levels up or down from the stored one (3, 4 and 5 ask nothing).
    Click(*Element(WindowId::MenuOptions, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageVideo));
    const int32_t before = options->GraphicLevel;
    const int32_t chosen = before == 5 ? 3 : 5;
    // The row's name is linked to its marker: a click on it is the marker's click.
    Click(*Element(WindowId::MenuOptions, C2OptionsWindow::kFirstQualityText + static_cast<uint32_t>(chosen - 1)));
    EXPECT_FALSE(m_menu->FindWindow(WindowId::MessageBox)->IsVisible());
    ASSERT_EQ(options->GraphicLevel, chosen);

    // The program ends; the next start reads the settings store.
    m_menu->Release();
    m_menu.reset();
    CMainCore::DestroyInstance();
    DeleteOptionsInstance();
    C2Options* restarted = C2Options::GetInstance();
    ASSERT_NE(restarted, options);
    restarted->Load();
    EXPECT_EQ(restarted->GraphicLevel, chosen);
}

// In a level: Escape, the battle menu's options button, the controls tab, a
// click on the inventory's key slot and a key press.
class PlayableOptionsLevelTest : public playablepath::PlayablePathDriver
{
protected:
    C2UIElement* Element(uint32_t windowId, uint32_t index)
    {
        C2Window* window = Battle()->FindWindow(windowId);
        C2UI* ui = window != nullptr ? window->GetManager() : nullptr;
        return ui != nullptr ? window->FindElement(ui->GetElementId(MakeControlKey(windowId, index))) : nullptr;
    }
    std::u16string InventoryCaption()
    {
        C2UIElement* button = Element(WindowId::BattleLowerRight, kLowerRightInventoryButton);
        auto* popup = button != nullptr ? dynamic_cast<C2UIPopup*>(button->GetTooltip()) : nullptr;
        return popup != nullptr ? std::u16string(UnitsOf(popup->GetPopupText())) : std::u16string(u"-");
    }
};

TEST_F(PlayableOptionsLevelTest, AKeyReboundOnTheControlsPageIsTheKeyTheHudCaptionsName)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    C2Options* options = C2Options::GetInstance();
    ASSERT_EQ(options->FindCommandKey(kInventoryCommand, 256).keyCode, uint64_t{'I'});
    C2String keyText;
    GetActionKeyText(keyText, kInventoryCommand);
    const std::u16string before = InventoryCaption();
    ASSERT_NE(before.find(UnitsOf(keyText)), std::u16string::npos);

    C2Window* menu = Battle()->FindWindow(WindowId::BattleMenu);
    ASSERT_NE(menu, nullptr);
    // A window the level opened at its start (a hint) takes the first Escape.
    for (int32_t press = 0; press < 3 && !menu->IsVisible(); ++press)
        PressKey(0x1B);
    ASSERT_TRUE(menu->IsVisible());
    ClickElement(*Element(WindowId::BattleMenu, kBattleMenuOptionsButton));
    auto* window = dynamic_cast<C2OptionsWindow*>(Battle()->FindWindow(WindowId::BattleOptions));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsVisible());
    // The menu handed its pause to the options, which hold the game alone.
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(Battle()->GetPauseCount(), 1);
    EXPECT_FALSE(Battle()->IsGameInputAllowed());
    ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageControls));
    ASSERT_EQ(window->GetPage(), C2OptionsWindow::kPageControls);

    int32_t row = -1;
    const auto& pairs = window->GetKeyPairs();
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].command.command == kInventoryCommand)
            row = static_cast<int32_t>(i) - window->GetFirstKeyRow();
    ASSERT_GE(row, 0);
    ASSERT_LT(row, C2OptionsWindow::kKeyRowCount);
    ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kFirstKeySlot + static_cast<uint32_t>(row)));
    PressKey('U');
    EXPECT_EQ(options->FindCommandKey(kInventoryCommand, 256).keyCode, uint64_t{'U'});

    PressKey(0x1B);
    Frame();
    // Closing the options undoes their pause and brings the game menu back,
    // which pauses again; the menu's own Escape resumes the game.
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Battle()->GetPauseCount(), 1);
    PressKey(0x1B);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(Battle()->GetPauseCount(), 0);
    EXPECT_TRUE(Battle()->IsGameInputAllowed());
    GetActionKeyText(keyText, kInventoryCommand);
    const std::u16string after = InventoryCaption();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find(UnitsOf(keyText)), std::u16string::npos) << "the caption names the new key";
}
} // namespace playableoptions
