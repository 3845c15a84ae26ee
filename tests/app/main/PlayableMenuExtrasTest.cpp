// The main menu's other ways out of its pages, as a player clicks them on the
// sample data: Scenario on the single-player page starts the lair scenario,
// whose first siege wave comes and can be fought off; Credits plays the
// credits video to its end and leaves the player in the menu.
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "render/device/media/CWMVPlayer.h"
#include "scripts/chapters/CScript_Scenario_Siege.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UIListBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

using namespace playablepath;

namespace
{
// The single-player page's lower button (Scenario), its scenario list, and
// the main page's Credits button.
constexpr uint32_t kMenuLowerModeButton = 85;
constexpr uint32_t kMenuScenarioList = 88;
constexpr uint32_t kMenuCredits = 5;
// The battle's siege window.
constexpr uint32_t kSiegeWindow = 12;

class PlayableMenuExtrasTest : public PlayablePathDriver
{
protected:
    static CScriptingModule* Scripts()
    {
        return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetScriptingModule() : nullptr;
    }
    static CScript_Scenario_Siege* Siege()
    {
        CScriptingModule* scripts = Scripts();
        return scripts != nullptr ? dynamic_cast<CScript_Scenario_Siege*>(scripts->FindScript(SCRIPTTYPE_BATTLE_SIEGE))
                                  : nullptr;
    }
    // The enemies a player can see and click.
    std::vector<CSoldier*> ShownEnemies()
    {
        std::vector<CSoldier*> shown;
        for (CSoldier* enemy : LivingEnemies())
            if (!enemy->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                shown.push_back(enemy);
        return shown;
    }
};

// The credits video's modal loop runs on a stepped clock: its sleeps advance
// it and are counted, so that the test knows how far the video played.
struct SCreditsClock
{
    static std::atomic<uint32_t>& Now()
    {
        static std::atomic<uint32_t> now{1000};
        return now;
    }
    static std::atomic<int32_t>& Sleeps()
    {
        static std::atomic<int32_t> sleeps{0};
        return sleeps;
    }
    static uint32_t Tick() { return Now(); }
    static void Sleep(uint32_t ms)
    {
        ++Sleeps();
        Now() += ms;
    }
};
} // namespace

TEST_F(PlayableMenuExtrasTest, ScenarioListsTheLairScenarioAndStartsItWhereAWaveComesAndIsFoughtOff)
{
    StartTheProgram();
    C2MenuMainWindow* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSinglePlayerForANewCharacterByClicks(menu));
    CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
    ClickElement(*menu->ElementAt(kMenuLowerModeButton));

    // The click reads the scenario folder: the main story, then the lair scenario the sample data has.
    const auto& scenarios = menu->GetScenarios();
    ASSERT_GE(scenarios.GetCount(), 2);
    EXPECT_EQ(scenarios[0].fileName.GetLength(), 0) << "row 0 is the main story";
    EXPECT_TRUE(scenarios[1].fileName == C2String(u"scenario_lair"));
    auto* list = dynamic_cast<C2UIListBox*>(menu->ElementAt(kMenuScenarioList));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetCount(), 2);
    ASSERT_NE(list->GetLineText(1), nullptr);
    EXPECT_TRUE(*list->GetLineText(1) == C2String(u"scenario_lair"));

    ASSERT_TRUE(FramesUntilTheLevelIsPlayed()) << "Scenario loads the lair scenario's level";
    EXPECT_TRUE(Profile()->GetCurrentMapPath() == C2String(u"Scenario\\scenario_lair"));
    ASSERT_NE(Scripts(), nullptr);
    EXPECT_NE(Scripts()->FindScript(SCRIPTTYPE_BATTLE_SCENARIO_LAIR), nullptr) << "the map's lair upkeep runs";
    CScript_Scenario_Siege* siege = Siege();
    ASSERT_NE(siege, nullptr) << "the map's siege waves make the siege";
    EXPECT_EQ(siege->GetWaveCount(), 2);
    ASSERT_TRUE(FramesUntil([] { return Profile()->GetGameState()->lair.lairMapName.GetLength() > 0; }));
    EXPECT_TRUE(Profile()->GetGameState()->lair.lairMapName.EqualsNoCase(C2String(u"Scenario\\scenario_lair")))
        << "the scenario's lair is the profile's lair";
    C2Window* siegeWindow = Battle()->FindWindow(kSiegeWindow);
    ASSERT_NE(siegeWindow, nullptr);
    EXPECT_TRUE(FramesUntil([siegeWindow] { return siegeWindow->IsVisible(); })) << "the siege window shows";

    // The first wave's two stalkers come out of the gate at the far corner and walk the siege way
    // towards the hearth; the hero walks over and beats them with the held left button, as a player
    // does, and the wave is over.
    ASSERT_TRUE(FramesUntil([this] { return !ShownEnemies().empty(); })) << "the first wave comes";
    EXPECT_EQ(siege->GetState(), 0);
    for (CSoldier* enemy : LivingEnemies())
        EXPECT_TRUE(enemy->IsEnemy(LocalHero())) << "the wave is hostile to the hero";
    const D3DXVECTOR3 gate = ShownEnemies().front()->GetPosition();
    const D3DXVECTOR3 hearth = LocalHero()->GetPosition();
    const auto fromHearth = [&hearth](const D3DXVECTOR3& at) { return std::hypot(at.x - hearth.x, at.y - hearth.y); };
    ASSERT_TRUE(FramesUntil([&] {
        const std::vector<CSoldier*> shown = ShownEnemies();
        return !shown.empty() && fromHearth(shown.front()->GetPosition()) < fromHearth(gate) - 150.0f;
    })) << "the wave walks its way towards the hearth";
    CSoldier* first = ShownEnemies().front();
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(first->GetPosition().x, first->GetPosition().y), 120.0f));
    int32_t fought = 0;
    for (int32_t frame = 0; frame < 6000 && siege->GetState() == 0 && LocalHero()->IsAlive(); ++frame)
    {
        const std::vector<CSoldier*> shown = ShownEnemies();
        if (shown.empty())
        {
            MouseAt(LocalHero()->GetPosition(), false);
            Frame();
            continue;
        }
        CSoldier* target = shown.front();
        D3DXVECTOR3 at = target->GetPosition();
        at.z += target->GetSize().z * 0.5f;
        MouseAt(at, true);
        Frame();
        ++fought;
    }
    MouseAt(LocalHero()->GetPosition(), false);
    Frame();
    EXPECT_GT(fought, 0);
    EXPECT_TRUE(LocalHero()->IsAlive());
    EXPECT_TRUE(LivingEnemies().empty()) << "both stalkers of the wave are beaten";
    EXPECT_EQ(siege->GetState(), 1) << "the countdown before the second wave";
    EXPECT_EQ(siege->GetCurrentWave(), 1);
    EXPECT_EQ(siege->GetEscapedCount(), 0) << "none reached the hearth";
    EXPECT_TRUE(siegeWindow->IsVisible());
}

TEST_F(PlayableMenuExtrasTest, CreditsPlaysTheCreditsVideoToItsEndAndLeavesThePlayerInTheMenu)
{
    SWMVPlayerClock clock;
    clock.getTickCount = &SCreditsClock::Tick;
    clock.sleep = &SCreditsClock::Sleep;
    CWMVPlayer::SetClock(&clock);
    StartTheProgram();
    C2Window* main = nullptr;
    ASSERT_TRUE(FramesUntil([&main] {
        CGLMenuCore* core =
            CMainCore::GetCoreMode() == CMainCore::kModeMenu ? CMainCore::GetInstance(false)->GetMenuCore() : nullptr;
        main = core != nullptr ? core->FindWindow(WindowId::MenuMain) : nullptr;
        return main != nullptr && main->IsVisible() && core->GetFadeTime() <= 0.0f;
    })) << "the main menu shows";
    ASSERT_NO_FATAL_FAILURE(CloseTheMenuNews());
    auto* menu = dynamic_cast<C2MenuMainWindow*>(main);
    ASSERT_NE(menu, nullptr);

    const uint32_t before = SCreditsClock::Now();
    SCreditsClock::Sleeps() = 0;
    ClickElement(*menu->ElementAt(kMenuCredits));
    // The video is modal: the graphics core plays it whole within the frames of the click.
    ASSERT_TRUE(FramesUntil([] { return SCreditsClock::Sleeps() > 0 && CWMVPlayer::GetPlayerCount() == 0; }))
        << "the credits video played";
    // 48 pictures at 12 a second: the loop waits for each after the first, so the clock ran to the video's end.
    EXPECT_GE(SCreditsClock::Sleeps(), 40);
    EXPECT_GE(SCreditsClock::Now() - before, 3900u);
    EXPECT_LE(SCreditsClock::Now() - before, 4500u);
    for (int32_t frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetPage(), C2MenuMainWindow::kPageMain) << "the player is back on the main page";
    CWMVPlayer::SetClock(nullptr);
}
