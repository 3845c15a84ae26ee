// The battle's flow windows: the queued message boxes and their time-outs,
// the game menu with its pause and exit, the pause and saving signs, and the
// death screen.
#include "ui/windows/battle/C2BattlePauseWindow.h"
#include "ui/windows/battle/C2BattleSavingWindow.h"
#include "ui/windows/battle/CBattleDeathWindow.h"
#include "ui/windows/battle/CBattleMenuWindow.h"
#include "ui/windows/battle/CBattleMsgBoxWindow.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/core/S2CameraParams.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIProgressBar.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Answers = std::vector<std::pair<uint64_t, bool>>;

// Appends each answer to a vector it holds by reference, so the vector must outlive the box's
// queue. The value is the number passed to AddMessage with the functor, which tells the messages
// apart.
class RecordingAnswer : public C2FunctorMsgBox
{
public:
    explicit RecordingAnswer(Answers& answers) : m_answers(answers) {}
    void Invoke(uint64_t value, bool answer) override { m_answers.emplace_back(value, answer); }

private:
    Answers& m_answers;
};

// A window that stands for any other window of the battle (a modal one, or
// the progress window whose Escape cancels its action).
class StandInWindow : public C2Window
{
public:
    using C2Window::C2Window;
    // Counts the call, hides the window and reports the key as used, so a test can tell that
    // another window passed an Escape on to it.
    bool OnEscape() override
    {
        ++escapes;
        Hide();
        return true;
    }
    void ApplyTexts() override {}
    int32_t escapes = 0;
};

class FlowWindows : public ::testing::Test
{
protected:
    // Takes milliseconds and hands the clock a thousand times as many units. The clock is in place
    // before Lay, so what the battle creates reads the test's time.
    explicit FlowWindows(int64_t startMs = 1000000) : clock(startMs * 1000)
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        Lay();
    }
    // A profile, the local hero and user, and the interface, in the battle as it stands.
    void Lay()
    {
        // These pointers belong to the battle as it stands. A test that calls battle.Reset() must
        // call Lay again before it uses any of them.
        profile = battle.UseProfile();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        ui = battle.UseUI();
    }
    // The body runs before the members are destroyed, so control still points into a live battle
    // here, and the clock is unhooked before it goes.
    ~FlowWindows() override
    {
        control->SetNetwork(nullptr);
        platform::SetClockSource(nullptr);
    }
    // Makes a window under the given id and adds it to the battle, which is how the battle reaches
    // it on Escape or when another window hides. The tests do not delete it.
    template <class T> T* Make(uint32_t id)
    {
        auto* window = new T(ui, id);
        battle.Battle()->AddWindow(window);
        return window;
    }
    // Turns the local user into a host with users numbered from 1. The host is one of them:
    // Host(1) is a host alone, Host(2) a host with one guest.
    void Host(int32_t users)
    {
        CServerGameControl* server = control->CreateServerControl();
        for (int32_t user = 1; user <= users; ++user)
            server->GetUsers().Set(static_cast<uint32_t>(user), SUser());
    }
    // An element the window never built counts as not shown, just like a hidden one.
    static bool Shown(C2Window* window, uint32_t index)
    {
        C2UIElement* element = window->ElementAt(index);
        return element != nullptr && element->IsVisible();
    }
    static std::u16string Text(C2Window* window, uint32_t index)
    {
        C2UIElement* element = window->ElementAt(index);
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? std::u16string(text) : std::u16string();
    }

    platform::SteppedClock clock;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
};

class MsgBoxes : public FlowWindows
{
protected:
    explicit MsgBoxes(int64_t startMs = 1000000) : FlowWindows(startMs)
    {
        box = Make<CBattleMsgBoxWindow>(49);
    }
    // The 16 ms given here do not drive the time-out: it runs on the platform clock, so a test
    // must advance the clock first and then call this to let the box notice.
    void Frame() { box->Update(16.0f, nullptr, nullptr); }
    // Reads the countdown from the popup that serves as the time bar's tooltip. If the bar or its
    // popup is missing the result is empty, which differs from "0".
    std::u16string SecondsLeft()
    {
        auto* bar = dynamic_cast<C2UIProgressBar*>(box->ElementAt(CBattleMsgBoxWindow::kTimeBar));
        auto* tip = bar != nullptr ? dynamic_cast<C2UIPopup*>(bar->GetTooltip()) : nullptr;
        return tip != nullptr ? std::u16string(tip->GetPopupText().GetBuffer()) : std::u16string();
    }

    Answers answers;
    CBattleMsgBoxWindow* box = nullptr;
};

// The clock starts 4096 ms before its 32-bit wrap.
class MsgBoxesAtWrap : public MsgBoxes
{
protected:
    MsgBoxesAtWrap() : MsgBoxes(0xFFFFF000LL) {}
};
} // namespace

TEST_F(MsgBoxes, TimeOutCountsDownWholeSecondsThenAnswersNoExceptForOneButtonBoxes)
{
    // The format has no words around the number, so the tooltip can be compared with bare digits.
    CLairWindowTexts texts("<battle><gui><msgbox><timeleft><eng>%.0f</eng></timeleft></msgbox></gui></battle>");
    struct SStep
    {
        int64_t atMs;
        const char16_t* shown;
    };
    // At 500 ms there are 9.5 seconds left and the box shows 9, so the fraction is cut off before
    // formatting; "%.0f" alone would print 9.5 as 10. At 9999 ms one millisecond is left and it
    // shows 0, yet the box is still open.
    const SStep steps[] = {{0, u"10"}, {500, u"9"}, {9999, u"0"}};
    // Type 2 has a No to fall back on, so its time-out answers false. Type 1 has one button, and
    // its time-out closes the box without calling the functor.
    for (int32_t type : {2, 1})
    {
        SCOPED_TRACE(type);
        answers.clear();
        box->AddMessage(C2String(u"Join?"), new RecordingAnswer(answers), 7, type, C2String(u"Go"), 10000);
        ASSERT_TRUE(box->IsVisible());
        EXPECT_TRUE(Shown(box, CBattleMsgBoxWindow::kTimeBar));
        int64_t now = 0;
        for (const SStep& step : steps)
        {
            // The clock moves by steps while the table holds times since the start, so the
            // advances are 0, 500 and 9499 ms, and the last one below is 1 ms.
            clock.AdvanceMilliseconds(step.atMs - now);
            now = step.atMs;
            Frame();
            EXPECT_EQ(SecondsLeft(), step.shown) << step.atMs;
        }
        EXPECT_TRUE(answers.empty());
        clock.AdvanceMilliseconds(10000 - now);
        Frame();
        EXPECT_FALSE(box->IsVisible());
        EXPECT_EQ(box->GetQueue().GetCount(), 0);
        EXPECT_EQ(answers, (type == 2 ? Answers{{7, false}} : Answers{}));
    }
}

TEST_F(MsgBoxesAtWrap, TimeOutQueuedBeforeTheClockWrapsEndsTenSecondsLater)
{
    // The wrap comes 4096 ms after this call, so the ten seconds end 5904 ms beyond it. A deadline
    // compared as a plain 32-bit number would already seem past; the check at 9999 ms would catch
    // that.
    box->AddMessage(C2String(u"Wait"), new RecordingAnswer(answers), 3, 2, C2String(), 10000);
    clock.AdvanceMilliseconds(9999);
    Frame();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(box->IsVisible());
    clock.AdvanceMilliseconds(1);
    Frame();
    EXPECT_EQ(answers, (Answers{{3, false}}));
}

TEST_F(MsgBoxes, QueueShowsOneAtATimeAndEscapeNeverClosesABox)
{
    // Type 3 shows no button at all, and a time-out of 0 means no time bar, so this box stays
    // until it is answered.
    box->AddMessage(C2String(u"First"), new RecordingAnswer(answers), 1, 3, C2String(), 0);
    box->AddMessage(C2String(u"Second"), new RecordingAnswer(answers), 2, 0, C2String(), 0);
    EXPECT_EQ(Text(box, CBattleMsgBoxWindow::kText), u"First");
    for (uint32_t button : {CBattleMsgBoxWindow::kOkButton, CBattleMsgBoxWindow::kNoButton,
                            CBattleMsgBoxWindow::kYesButton, CBattleMsgBoxWindow::kTimeBar})
        EXPECT_FALSE(Shown(box, button)) << button;
    // Escape is reported as not used and leaves the box open, whereas Enter answers yes and brings
    // up the next message at once.
    EXPECT_FALSE(box->OnEscape());
    EXPECT_TRUE(box->IsVisible());
    EXPECT_TRUE(box->OnEnter());
    EXPECT_EQ(Text(box, CBattleMsgBoxWindow::kText), u"Second");
    EXPECT_TRUE(Shown(box, CBattleMsgBoxWindow::kOkButton));
    box->Answer(true);
    EXPECT_EQ(answers, (Answers{{1, true}, {2, true}}));
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(MsgBoxes, CancelsTheRunningProgressWindowAndWaitsForAModalWindowToHide)
{
    auto* progress = Make<StandInWindow>(59);
    progress->Show(false);
    // The box does not wait for this non-modal window. By the end of its next frame it has sent
    // the window one Escape, which cancels the running action.
    box->AddMessage(C2String(u"Now"), new RecordingAnswer(answers), 1, 0, C2String(), 0);
    Frame();
    EXPECT_EQ(progress->escapes, 1);
    // Takes the first message off the queue, so that the second part starts with no box open.
    box->Answer(true);

    // The battle core's window-hidden hook, as its window set wires it.
    ui->SetMessageHandler(UIMSG_WINDOW_CLOSED,
                          new C2FunctorWindowSpec<CGLBattleCore>(battle.Battle(), &CGLBattleCore::OnWindowHidden));
    // The handler above must be set before this window hides: its closing message is what makes
    // the battle show the waiting box, with no Frame call in between.
    auto* modal = Make<StandInWindow>(70);
    modal->Show(true);
    box->AddMessage(C2String(u"Later"), new RecordingAnswer(answers), 2, 0, C2String(), 0);
    EXPECT_FALSE(box->IsVisible());
    modal->Hide();
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(Text(box, CBattleMsgBoxWindow::kText), u"Later");
}

TEST_F(FlowWindows, MenuPausesOnlyAHostAloneAndSwitchesOnlineOnlyThen)
{
    struct SCase
    {
        int32_t users;
        int32_t pausedWhileOpen;
        bool switchEnabled;
    };
    // With one user the open menu holds one pause and the online switch works; with a second user
    // the game goes on and the switch is disabled.
    const SCase cases[] = {{1, 1, true}, {2, 0, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.users);
        battle.Reset();
        Lay();
        Host(c.users);
        auto* menu = Make<CBattleMenuWindow>(47);
        menu->Show(false);
        EXPECT_EQ(battle.Battle()->GetPauseCount(), c.pausedWhileOpen);
        // Input is blocked in both cases, also when the game is not paused. Closing the menu must
        // give back the input and the pause together.
        EXPECT_FALSE(battle.Battle()->IsGameInputAllowed());
        EXPECT_EQ(menu->ElementAt(CBattleMenuWindow::kOnline)->IsEnabled(), c.switchEnabled);
        EXPECT_TRUE(menu->OnEscape());
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_EQ(battle.Battle()->GetPauseCount(), 0);
        EXPECT_TRUE(battle.Battle()->IsGameInputAllowed());
    }
}

namespace
{
// The screen's middle, where the test's camera looks at the ground.
void FlowCursorAtTheMiddle(float& x, float& y)
{
    // Half of the 1280 by 720 screen set in the test below. The cursor, the screen size and the
    // derived view must agree, or the click lands on another spot of the ground.
    x = 640.0f;
    y = 360.0f;
}
} // namespace

TEST_F(FlowWindows, AGroundClickWalksTheHeroOfAHostedGameOnlyWhileTheMenuIsClosed)
{
    struct SCase
    {
        bool menuOpen;
        bool walks;
    };
    const SCase cases[] = {{false, true}, {true, false}};
    const D3DXVECTOR2 ground(300.0f, 300.0f);
    const CScopedLevelMode level;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.menuOpen);
        battle.Reset();
        Lay();
        // Two users: the menu does not pause this game.
        Host(2);
        battle.SetLocalPlayer(hero->GetPlayer());
        battle.SetHumanPlayer(hero->GetPlayer());
        battle.MarkLevelRunning();
        CMainCore* core = battle.Core();
        core->SetScreenSize(1280, 720);
        // The selector is a singleton that is not renewed by battle.Reset(), so each round hands
        // it the new hero's id and the camera again.
        C2Selector* selector = C2Selector::GetInstance();
        selector->SetControlledSoldierId(hero->id);
        C2Selector::SetCursorSource(&FlowCursorAtTheMiddle);
        S2CameraParams camera;
        camera.vEye = D3DXVECTOR3(ground.x, ground.y, 600.0f);
        camera.vTarget = D3DXVECTOR3(ground.x, ground.y, 0.0f);
        // The camera looks straight down the z axis from a height of 600, so the up vector has to
        // lie in the ground plane; one along z would be parallel to the view.
        camera.vUp = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        camera.fAspect = 1280.0f / 720.0f;
        camera.DeriveView(640.0f, 360.0f, 1280.0f, 720.0f);
        selector->SetCameraParams(camera);
        auto* menu = Make<CBattleMenuWindow>(47);
        if (c.menuOpen)
            battle.Battle()->OnEscape(0); // as the Escape key opens it
        // The menu must be open or closed as the case says and the game must not be paused.
        // Otherwise a hero who stays put could be due to the pause and not to the menu.
        ASSERT_EQ(menu->IsVisible(), c.menuOpen);
        ASSERT_EQ(battle.Battle()->GetPauseCount(), 0);
        // The cursor is on the ground beside the menu: a press, then the release.
        PointerOverUI = false;
        C2Mouse* mouse = core->GetMouse();
        // The selector looks at what is under the cursor before the button goes down.
        selector->Update(16.0f, nullptr);
        mouse->m_current.bDown[0] = true;
        battle.RunMouseActions();
        // The release is a second round of mouse actions: the pressed state becomes the previous
        // one, and the current one has the button up and the click flag set.
        mouse->m_previous = mouse->m_current;
        mouse->m_current.bDown[0] = false;
        mouse->m_current.bClicked[0] = true;
        battle.RunMouseActions();
        const SBattleCommand& order = hero->GetCommand();
        // The picked point may be up to 50 units off on each axis. The hero starts at (100, 100),
        // 200 units from the target on both axes, so an order to his own place does not pass.
        const bool walks = order.Kind == SBattleCommand::KIND_MOVE &&
                           std::fabs(order.Point.x - ground.x) < 50.0f && std::fabs(order.Point.y - ground.y) < 50.0f;
        EXPECT_EQ(walks, c.walks) << "order " << order.Kind << " to " << order.Point.x << ", " << order.Point.y;
        // The cursor source is static and would otherwise still serve later tests.
        C2Selector::SetCursorSource(nullptr);
    }
}

TEST_F(FlowWindows, MenuButtonsStackWithTheExitOneGapLower)
{
    struct SCase
    {
        int32_t gcBuild;
        bool options;
        int32_t exitTop;
    };
    // Without the options button the exit moves up by one button step of 50, from 221 to 171.
    const SCase cases[] = {{0, true, 41 + 180}, {1, false, 41 + 130}};
    for (const SCase& c : cases)
    {
        // The constant is set before the menu is made, because the menu chooses its buttons as it
        // is built. The ids 47 and 147 let both menus live in the same battle.
        C2ConstArray::SetInt(ConstId::IS_GC_BUILD, c.gcBuild);
        auto* menu = Make<CBattleMenuWindow>(47 + static_cast<uint32_t>(c.gcBuild) * 100);
        EXPECT_EQ(menu->ElementAt(CBattleMenuWindow::kOptions) != nullptr, c.options) << c.gcBuild;
        EXPECT_EQ(menu->ElementAt(CBattleMenuWindow::kExit)->GetLayoutRect().top, c.exitTop) << c.gcBuild;
    }
    // The constants are shared by the whole process, so the value goes back to that of the first
    // case.
    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 0);
}

TEST_F(FlowWindows, MenuExitAsksAndLeavesOnlyOnYes)
{
    CScopedLevelMode level;
    auto* menu = Make<CBattleMenuWindow>(47);
    menu->Show(false);
    // The click leads to a question and leaves the menu open. The test then gives the answers
    // itself through OnExitConfirmed, without going through a message box.
    menu->OnButton(MakeControlKey(47, CBattleMenuWindow::kExit), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(menu->IsVisible());
    menu->OnExitConfirmed(0, false);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_NE(CMainCore::GetNextCoreMode(), CMainCore::kModeMenu);
    menu->OnExitConfirmed(0, true);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeMenu);
}

TEST_F(FlowWindows, PauseSignFollowsThePauseAndItsClickResumesOnlyAHostAlone)
{
    auto* sign = Make<C2BattlePauseWindow>(53);
    CGLBattleCore* core = battle.Battle();
    sign->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(Shown(sign, C2BattlePauseWindow::kButton));

    Host(1);
    // A game speed of 0 brings up the sign even though no pause is counted. The click must then
    // restore the speed to 1 and leave the pause count at 0, not below it.
    core->SetGameSpeedValue(0.0f);
    sign->Update(16.0f, nullptr, nullptr);
    EXPECT_TRUE(Shown(sign, C2BattlePauseWindow::kText));
    sign->OnClicked(0, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(core->GetGameSpeed(), 1.0f);
    EXPECT_EQ(core->GetPauseCount(), 0);

    // Now the pause is a counted one, and the same click takes it back.
    core->SetPaused(true);
    sign->OnClicked(0, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(core->GetPauseCount(), 0);
    sign->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(Shown(sign, C2BattlePauseWindow::kButton));

    core->SetPaused(true);
    // A guest joins while the game is paused. From here on the click must leave the pause alone,
    // so the count stays at 1.
    control->GetLocalServer()->GetUsers().Set(2, SUser());
    sign->OnClicked(0, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(core->GetPauseCount(), 1);
}

TEST_F(FlowWindows, SavingSignRunsItsDotsAndHidesAfterFiveSeconds)
{
    CLairWindowTexts texts("<battle><gui><saving><eng>Saving</eng></saving></gui></battle>");
    auto* sign = Make<C2BattleSavingWindow>(68);
    sign->Show(false);
    // The sign starts with one dot: the first step shows two, the next three, and then it goes
    // round to one. Each step of 501 ms is just over half a second.
    for (const char16_t* dots : {u"Saving..", u"Saving...", u"Saving."})
    {
        clock.AdvanceMilliseconds(501);
        sign->Update(16.0f, nullptr, nullptr);
        EXPECT_EQ(Text(sign, C2BattleSavingWindow::kText), dots);
    }
    // Three steps have used 1503 ms, so 3498 more bring the time since Show to 5001 ms, just past
    // the five seconds.
    clock.AdvanceMilliseconds(5001 - 3 * 501);
    sign->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(sign->IsVisible());
}

TEST_F(FlowWindows, DeathScreenOpensOnlyForTheLocalHeroOfAFinalDeathGame)
{
    auto* death = Make<CBattleDeathWindow>(54);
    CHero* other = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    struct SCase
    {
        bool hardcore;
        int32_t unitId;
        bool opens;
    };
    // The case that opens the screen stands last. The screen stays open afterwards, so any refusal
    // tested after it would find it visible.
    const SCase cases[] = {
        {true, static_cast<int32_t>(other->id), false},
        {false, static_cast<int32_t>(hero->id), false},
        {true, static_cast<int32_t>(hero->id), true},
    };
    for (const SCase& c : cases)
    {
        profile->GameState->hardcore = c.hardcore;
        death->OnEvent(static_cast<E2Event>(15), static_cast<uint64_t>(c.unitId), nullptr);
        EXPECT_EQ(death->IsVisible(), c.opens) << c.unitId << " " << c.hardcore;
    }
    EXPECT_EQ(death->GetMode(), CBattleDeathWindow::kModeFinalDeath);
    EXPECT_TRUE(death->IsModal());
    // The final death screen is not replaced: a request to wait for a boss fight leaves its mode
    // as it is.
    death->Open(CBattleDeathWindow::kModeBossfightWait);
    EXPECT_EQ(death->GetMode(), CBattleDeathWindow::kModeFinalDeath);
}

TEST_F(FlowWindows, BossfightWaitHoldsCinematicModeUntilTheFightChanges)
{
    auto* death = Make<CBattleDeathWindow>(54);
    // Unlike the final death screen this mode is not modal. It takes one count of the cinematic
    // mode, which it must give back when it closes.
    death->Open(CBattleDeathWindow::kModeBossfightWait);
    EXPECT_FALSE(death->IsModal());
    EXPECT_EQ(battle.Battle()->GetCinematicCount(), 1);
    // Escape is reported as used, so it goes no further, but the screen stays.
    EXPECT_TRUE(death->OnEscape());
    EXPECT_TRUE(death->IsVisible());
    death->OnEvent(static_cast<E2Event>(35), 0, nullptr);
    EXPECT_FALSE(death->IsVisible());
    EXPECT_EQ(battle.Battle()->GetCinematicCount(), 0);
    // The same event with the screen already closed must not give the count back a second time,
    // which would take it below 0.
    death->OnEvent(static_cast<E2Event>(35), 0, nullptr);
    EXPECT_EQ(battle.Battle()->GetCinematicCount(), 0);
}
