// The program started with the controller switch on and a pad attached: the
// level builds the gamepad layouts, and presses on SDL's virtual game
// controller travel the whole way a real pad's do (the scheduler's poll, the
// pad state's keys, the base core, the game core, the battle's interface and
// its command keys) to open the window bar and step its tabs.
#include "app/core/CThreadScheduler.h"
#include "app/core/MainWindowState.h"
#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualGamepad.h"
#include "platform/Window.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UI.h"
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleCharacterSheetWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleHeroicDeedsWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleWindowManager_XBOX.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// The game core is the real one, already running; the base core only posts to it.
void PadPathGamePost(CCoreThreadInterchangeData* command)
{
    CGameCoreThread::PostCommand(command);
}
void PadPathDiscard(CCoreThreadInterchangeData* command)
{
    delete command;
}
bool PadPathReady()
{
    return true;
}
void PadPathNothing() {}
CCoreThreadInterchangeData* PadPathNoStart(const S2CoreStartParams&)
{
    return new CCoreThreadInterchangeData();
}
void PadPathNoRelease() {}

S2CoreHooks PadPathHooks(void (*post)(CCoreThreadInterchangeData*))
{
    S2CoreThreadControl control;
    control.SetInitializeData = &PadPathDiscard;
    control.IsInitialized = &PadPathReady;
    control.Start = &PadPathNothing;
    control.Pause = &PadPathNothing;
    control.Resume = &PadPathNothing;
    control.RequestQuit = &PadPathNothing;
    control.PostCommand = post;
    return S2CoreHooks{control, &PadPathNoStart, &PadPathNoRelease};
}

platform::LRESULT PadPathProc(platform::Window* window, uint32_t message, platform::WPARAM wParam,
                              platform::LPARAM lParam)
{
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// A new character on the sample map: a hero with a companion.
class PadPathWindowsTest : public playablepath::PlayablePathDriver
{
protected:
    void TearDown() override
    {
        m_baseCore.reset();
        playablepath::PlayablePathDriver::TearDown();
        platform::UnregisterWindowClass(u"PadPathTestClass");
        platform::ShutdownVideo();
        g_bGamepadEnabled.store(false);
        C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 0);
    }

    // Before the pad: starting the video system starts SDL's devices anew.
    void MakeWindow()
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::WindowClass windowClass;
        windowClass.procedure = &PadPathProc;
        windowClass.className = u"PadPathTestClass";
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        m_window = platform::CreateWindow(u"PadPathTestClass", u"Test", platform::WS_POPUP, 0, 0, 1280, 720);
        ASSERT_NE(m_window, nullptr);
    }
    void MakeBaseCore()
    {
        S2CoreSet cores{PadPathHooks(&PadPathGamePost), PadPathHooks(&PadPathDiscard),
                        PadPathHooks(&PadPathDiscard)};
        m_baseCore =
            std::make_unique<CBaseCore>(m_window, 1280, 720, false, true, 0, nullptr, false, C2Size(1280, 720), cores);
        ASSERT_NE(m_baseCore->GetPadState(), nullptr);
    }

    // The scheduler's poll reads the pad, then the game core takes the keys.
    void Deliver()
    {
        CThreadScheduler::GetInstance()->PumpMessages();
        Frame();
    }

    platform::Window* m_window = nullptr;
    std::unique_ptr<CBaseCore> m_baseCore;
};
} // namespace

TEST_F(PadPathWindowsTest, BackOpensTheWindowBarOnTheSheetAndTheRightTriggerStepsToTheInventoryPair)
{
    // The test's window never has the input focus: the pad is read as a
    // background window's is.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    MakeWindow();
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 1);
    platform::VirtualGamepad pad;
    ASSERT_TRUE(pad.Attach());
    g_bGamepadEnabled.store(false);
    ApplyControllerSwitch();
    ASSERT_TRUE(g_bGamepadEnabled.load());
    StartNewCharacterOnTheSampleMap();
    CGLBattleCore* battle = Battle();
    C2UI* ui = battle->GetUI();
    ASSERT_NE(ui, nullptr);

    struct SLayout
    {
        uint32_t id;
        std::function<bool(C2UIHandler*)> isGamepad;
    };
    auto is = [](auto* typed) { return typed != nullptr; };
    const SLayout layouts[] = {
        {4, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleMainWindow_XBOX*>(h)); }},
        {8, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleLowerRightWindow_XBOX*>(h)); }},
        {18, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleCharacterSheetWindow_XBOX*>(h)); }},
        {19, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleInventoryWindow_XBOX*>(h)); }},
        {20, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleInventoryWindow_XBOX*>(h)); }},
        {22, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleSkillsWindow_XBOX*>(h)); }},
        {23, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleHeroicDeedsWindow_XBOX*>(h)); }},
        {26, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleCompanionWindow_XBOX*>(h)); }},
        {28, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleVendorWindow_XBOX*>(h)); }},
        {29, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleStorageWindow_XBOX*>(h)); }},
        {31, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleAlchemyWindow_XBOX*>(h)); }},
        {56, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleWindowManager_XBOX*>(h)); }},
        {57, [&](C2UIHandler* h) { return is(dynamic_cast<CBattleCombinedWindowManager_XBOX*>(h)); }},
    };
    for (const SLayout& layout : layouts)
        EXPECT_TRUE(layout.isGamepad(ui->GetHandler(layout.id))) << "window " << layout.id;

    CHero* hero = LocalHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetCompanion(), nullptr);
    auto* bar = dynamic_cast<CBattleWindowManager_XBOX*>(ui->GetHandler(56));
    auto* sheet = dynamic_cast<C2Window*>(ui->GetHandler(18));
    auto* heroInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(ui->GetHandler(19));
    auto* companionInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(ui->GetHandler(20));
    ASSERT_TRUE(bar != nullptr && sheet != nullptr && heroInventory != nullptr && companionInventory != nullptr);

    // The level's start opened SDL's devices anew: the pad is plugged in again
    // (the switch, read once, stays on).
    pad.Detach();
    ASSERT_TRUE(pad.Attach());
    MakeBaseCore();
    Deliver(); // the poll's first look at the pad only notes its state

    // Back acts on its release.
    pad.SetButton(platform::ControllerButton::Back, true);
    Deliver();
    EXPECT_FALSE(bar->IsVisible());
    pad.SetButton(platform::ControllerButton::Back, false);
    Deliver();
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetCurrentTab(), 0);
    EXPECT_TRUE(sheet->IsVisible());

    // The right trigger past its threshold is a press; letting go steps the bar.
    pad.SetAxis(platform::ControllerAxis::TriggerRight, 32767);
    Deliver();
    pad.SetAxis(platform::ControllerAxis::TriggerRight, 0);
    Deliver();
    EXPECT_EQ(bar->GetCurrentTab(), 1);
    EXPECT_FALSE(sheet->IsVisible());
    // Tab 1 is the companion's inventory: both lists open, the companion's
    // active and with the equipment panel.
    EXPECT_TRUE(companionInventory->IsVisible());
    EXPECT_TRUE(heroInventory->IsVisible());
    EXPECT_TRUE(companionInventory->IsActive());
    EXPECT_FALSE(heroInventory->IsActive());
    EXPECT_TRUE(companionInventory->HasEquipmentPanel());
    EXPECT_FALSE(heroInventory->HasEquipmentPanel());
    // They stay open through the next frame, and the bar with them.
    Deliver();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(heroInventory->IsVisible());
}
