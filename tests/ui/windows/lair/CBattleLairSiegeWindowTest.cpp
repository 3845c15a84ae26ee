// The siege display: the countdown on the game clock, the banner's fade on
// the millisecond clock, the eased progress bar and the host's buttons.
#include "ui/windows/lair/CBattleLairSiegeWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the siege window on time the tests control. The countdown follows the battle's game time,
// the banner's fade follows the platform clock, and the progress bar follows the frame length
// passed to Update. Countdown, fade and bar move in Update, so a test sets the time or target,
// updates, then reads. The wave line, the banner's text and the host buttons are set by their own
// calls and are read without an Update.
constexpr int64_t kSiegeStartMs = 7000000;

class SiegeWindow : public ::testing::Test
{
protected:
    // The clock takes a value 1000 times finer than milliseconds: 7,000,000 becomes 7,000,000,000,
    // which no longer fits in 32 bits, hence the int64_t constant.
    SiegeWindow() : clock(kSiegeStartMs * 1000)
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        // A global flag, set here so that a value left by an earlier test cannot change what the
        // window does.
        g_bGamepadEnabled = false;
        ui = battle.UseUI();
        window = new CBattleLairSiegeWindow(ui, 12);
        battle.Battle()->AddWindow(window);
        window->Show(false);
    }
    // The clock source is global and points at a member of this fixture. It has to be cleared
    // before the member goes, or later code would read a destroyed clock.
    ~SiegeWindow() override { platform::SetClockSource(nullptr); }

    // Looks the control up in two steps: window id and index give a key, and the interface turns
    // the key into an element id. A control without an id gives null.
    C2UIElement* Element(uint32_t index)
    {
        const uint32_t id = ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // A missing element and a null text both read as an empty string; building a std::u16string
    // from a null pointer would be undefined.
    std::u16string Text(uint32_t index)
    {
        C2UIElement* element = Element(index);
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    // A missing element counts as hidden, so a false result does not prove that the element
    // exists.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // The game time has to be set before Update, which works out the remaining time from it.
    void UpdateAt(int32_t gameClockMs, float frameMs = 16.0f)
    {
        battle.Battle()->SetGameTimeMs(gameClockMs);
        window->Update(frameMs, nullptr, nullptr);
    }

    // Declared before battle and so destroyed after it: the clock outlives the battle that was run
    // on it.
    platform::SteppedClock clock;
    CBattleFixture battle;
    C2UI* ui = nullptr;
    CBattleLairSiegeWindow* window = nullptr;
};
} // namespace

TEST_F(SiegeWindow, CountdownShowsMinutesAndSecondsThenStopsAndHides)
{
    struct SStep
    {
        int32_t clockMs;
        const char16_t* text; // null: hidden
        bool running;
    };
    struct SCase
    {
        const char* name;
        uint32_t duration;
        int32_t startClockMs;
        std::initializer_list<SStep> steps;
    };
    // The remaining time is cut to whole seconds: at 100001 there are 29999 ms left, shown as
    // 00:29, and at 64999 there are 30001 left, shown as 00:30. At exactly 0 left it still runs.
    // The first update past the end stops it but leaves 00:00 on screen, and the next one hides
    // it.
    const SCase cases[] = {
        {"half a minute",
         30000,
         100000,
         {{100000, u"00:30", true},
          {100001, u"00:29", true},
          {130000, u"00:00", true},
          {130001, u"00:00", false},
          {130017, nullptr, false}}},
        {"a minute and a half", 90000, 5000, {{5000, u"01:30", true}, {64999, u"00:30", true}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetCountdown takes its start from the current game time, so this comes first. A start of
        // 0 stands for no countdown, which is why both rows begin at a nonzero time.
        battle.Battle()->SetGameTimeMs(c.startClockMs);
        window->SetCountdown(c.duration, 0);
        EXPECT_EQ(window->GetCountdownStart(), c.startClockMs);
        for (const SStep& step : c.steps)
        {
            UpdateAt(step.clockMs);
            EXPECT_EQ(Shown(CBattleLairSiegeWindow::kCountdown), step.text != nullptr) << step.clockMs;
            if (step.text != nullptr)
            {
                EXPECT_EQ(Text(CBattleLairSiegeWindow::kCountdown), std::u16string(step.text)) << step.clockMs;
            }
            EXPECT_EQ(window->GetCountdownStart() != 0, step.running) << step.clockMs;
        }
        // A duration of 0 ends the countdown, and the next update hides it. The second row gets
        // here with its countdown still running.
        window->SetCountdown(0, 0);
        UpdateAt(c.startClockMs);
        EXPECT_FALSE(Shown(CBattleLairSiegeWindow::kCountdown));
    }
}

TEST_F(SiegeWindow, ProgressRisesAtATenthPerMillisecondAndFallsAtOnce)
{
    // The target is 10 of 20. A 16 ms frame adds 1.6, so six frames reach 9.6; the seventh would
    // give 11.2 and is held at 10.
    window->SetProgress(10, 20);
    const float expected[] = {1.6f, 3.2f, 4.8f, 6.4f, 8.0f, 9.6f, 10.0f, 10.0f};
    for (float value : expected)
    {
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_NEAR(window->GetShownProgress(), value, 1e-4f);
    }
    // An exact comparison: the bar lands on the target itself, not on a sum of rounded steps close
    // to it.
    EXPECT_EQ(window->GetShownProgress(), 10.0f);
    window->SetProgress(4, 20);
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(window->GetShownProgress(), 4.0f);
    // A maximum of 0 keeps the bar where it stands.
    window->SetProgress(5, 0);
    // Rising from 4 to 5 would take a single frame at 1.6, so five frames are ample to show that
    // the bar does not move.
    for (int32_t frame = 0; frame < 5; ++frame)
        window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(window->GetShownProgress(), 4.0f);
}

TEST_F(SiegeWindow, BannerFadesInAndOutOverTwoSecondsThenHides)
{
    struct SCase
    {
        int64_t atMs;
        bool shown;
        float opacity;
    };
    // Opacity rises to 1 over the first 1000 ms and falls back over the next: at 1500 it is (2000
    // - 1500) / 1000 = 0.5. At 0 the banner is shown though fully transparent, while at 2000 it is
    // hidden and its opacity is not read.
    const SCase cases[] = {
        {0, true, 0.0f}, {500, true, 0.5f}, {1000, true, 1.0f}, {1500, true, 0.5f}, {2000, false, 0.0f}};
    window->ShowBanner(1);
    EXPECT_EQ(Text(CBattleLairSiegeWindow::kBanner), u"scripting.lair_siege.message.wave_clear");
    const int64_t start = platform::TimeGetTime();
    for (const SCase& c : cases)
    {
        // The rows give times since the start but the clock moves by steps, so this advances by
        // the difference: 0, then 500 four times. The cast keeps the subtraction in signed 64
        // bits.
        clock.AdvanceMilliseconds(start + c.atMs - static_cast<int64_t>(platform::TimeGetTime()));
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_EQ(Shown(CBattleLairSiegeWindow::kBanner), c.shown) << c.atMs;
        if (c.shown)
        {
            EXPECT_NEAR(Element(CBattleLairSiegeWindow::kBanner)->GetAlpha(), c.opacity, 1e-4f) << c.atMs;
        }
    }
    // A start of 0 means that no banner is running.
    EXPECT_EQ(window->GetBannerStart(), 0u);
    // A new banner starts its fade from the beginning.
    window->ShowBanner(0);
    EXPECT_EQ(Text(CBattleLairSiegeWindow::kBanner), u"scripting.lair_siege.message.wave_start");
    // The platform clock has not moved since ShowBanner, so opacity stays 0 although the frame
    // claims 16 ms: the fade ignores the frame length.
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_TRUE(Shown(CBattleLairSiegeWindow::kBanner));
    EXPECT_EQ(Element(CBattleLairSiegeWindow::kBanner)->GetAlpha(), 0.0f);
}

TEST_F(SiegeWindow, HostButtonsFollowHostingAndRealmMastery)
{
    // The flag has to be set for either button to show. With it, the trap shop also needs the host
    // role and the wave call needs realm mastery, so a realm master who is not the host gets the
    // wave call alone.
    struct SCase
    {
        const char* name;
        bool realmMaster;
        bool host;
        bool flag;
        bool trapShop;
        bool callWave;
    };
    // The rows build on each other: the game control only gains roles.
    const SCase cases[] = {
        {"plain client", false, false, true, false, false},
        {"realm master", true, false, true, false, true},
        {"host and realm master", true, true, true, true, true},
        {"host between waves no more", true, true, false, false, false},
    };
    battle.PlayAsLocalUser(nullptr);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Several rows ask for realm mastery, but the role is taken once; a local realm that
        // already exists means an earlier row did it.
        if (c.realmMaster && battle.Control()->GetLocalRealm() == nullptr)
            battle.BecomeRealmMaster({1});
        if (c.host)
            battle.Control()->CreateServerControl();
        window->ShowHostButtons(c.flag);
        EXPECT_EQ(Shown(CBattleLairSiegeWindow::kTrapShop), c.trapShop);
        EXPECT_EQ(Shown(CBattleLairSiegeWindow::kCallWave), c.callWave);
    }
}

TEST_F(SiegeWindow, TrapShopButtonOpensTheTrapSlotsWindow)
{
    // A plain window under id 42, the id the button opens. It starts hidden, so its becoming
    // visible can be put down to the click.
    auto* shop = new CTestWindow(ui, 42);
    battle.Battle()->AddWindow(shop);
    ASSERT_FALSE(shop->IsVisible());
    Element(CBattleLairSiegeWindow::kTrapShop)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(shop->IsVisible());
}

TEST_F(SiegeWindow, WaveLineTakesTheOneBasedWaveAndTheCount)
{
    struct SCase
    {
        const char* format;
        const char16_t* shown;
    };
    // A translation whose placeholders do not take two numbers shows as written.
    const SCase cases[] = {{"Wave %d of %d", u"Wave 1 of 5"}, {"Wave %s", u"Wave %s"}};
    for (const SCase& c : cases)
    {
        // The texts have to be in place before SetWave, which builds the line at once from the
        // format it finds.
        CLairWindowTexts texts(std::string("<scripting><lair_siege><waves><eng>") + c.format +
                               "</eng></waves></lair_siege></scripting>");
        // The wave counts from 0 here and from 1 on screen, so 0 of 5 reads as wave 1 of 5.
        window->SetWave(0, 5);
        EXPECT_EQ(Text(CBattleLairSiegeWindow::kWaves), std::u16string(c.shown)) << c.format;
    }
}

TEST_F(SiegeWindow, CallWaveButtonStartsTheNextWaveOfEverySiegeInItsPause)
{
    // The chapter sieges pause in state 3 and leave it for 2; the scenario siege pauses in 1 and
    // leaves it for 0. The client row has to come first, because realm mastery, once gained, stays
    // for the rest of the test.
    struct SCase
    {
        const char* name;
        bool realmMaster;
        int32_t ch2;      // the states after the click
        int32_t ch3;
        int32_t scenario;
    };
    // A client's click starts nothing; the realm master's ends every pause.
    const SCase cases[] = {
        {"client", false, 3, 3, 1},
        {"realm master", true, 2, 2, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.realmMaster)
            battle.BecomeRealmMaster({1});
        // Each row gets a new module with new scripts, so no state is carried over from the row
        // before.
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        auto* ch2 = dynamic_cast<CSiegeScript*>(module->CreateScript(SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE));
        auto* ch3 = dynamic_cast<CSiegeScript*>(module->CreateScript(SCRIPTTYPE_BATTLE_CH3_LAIR_SIEGE_2));
        auto* scenario = dynamic_cast<CSiegeScript*>(module->CreateScript(SCRIPTTYPE_BATTLE_SIEGE));
        // dynamic_cast gives null for a script that is not a CSiegeScript, so this also checks
        // that all three types share the base through which their states are set.
        ASSERT_TRUE(ch2 != nullptr && ch3 != nullptr && scenario != nullptr);
        ch2->SetState(3);
        ch3->SetState(3);
        scenario->SetState(1);
        Element(CBattleLairSiegeWindow::kCallWave)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(ch2->GetState(), c.ch2);
        EXPECT_EQ(ch3->GetState(), c.ch3);
        EXPECT_EQ(scenario->GetState(), c.scenario);
        battle.Core()->SetScriptingModule(nullptr);
    }
}
