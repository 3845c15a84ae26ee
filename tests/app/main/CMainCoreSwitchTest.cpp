// The core switch menu -> level -> menu -> ending, driven by the game core's
// and the graphics core's ticks as the program runs them.
#include "app/core/C2Mouse.h"
#include "app/core/CCTID_MC_GamepadStick.h"
#include "app/main/CMainCore.h"
#include "app/core/InputCommands.h"
#include "app/main/MainCoreCommands.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/CRenderCore.h"
#include "render/models/C2AnimHelper.h"
#include "app/core/GameCorePost.h"
#include "ui/C2UI.h"
#include "ui/C2UIEventFunctors.h"
#include "ui/C2Window.h"
#include "ui/windows/menu/C2Console.h"
#include "tests/app/main/MainCoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace maincoretest;

namespace
{
class MainCoreSwitchTest : public DataFolderFixture
{
};

void RunGameTick()
{
    CGameCoreThread::Tick();
}

struct SCalls
{
    std::vector<std::string> calls;
};

class CRecordedEvent : public C2UIEventFunctor
{
public:
    explicit CRecordedEvent(SCalls& log) : m_log(log) {}
    void OnEvent(uint32_t elementId, int32_t messageType, float, const C2String&, int32_t extra) override
    {
        m_log.calls.push_back("event " + std::to_string(elementId) + " " + std::to_string(messageType) + " " +
                              std::to_string(extra));
    }

private:
    SCalls& m_log;
};

class CRecordedCallback : public C2MsgWindowCallback
{
public:
    explicit CRecordedCallback(SCalls& log) : m_log(log) {}
    ~CRecordedCallback() override { m_log.calls.push_back("callback deleted"); }
    void Call(int32_t first, int32_t second) override
    {
        m_log.calls.push_back("callback " + std::to_string(first) + " " + std::to_string(second));
    }

private:
    SCalls& m_log;
};

// Initialises the game core and lets it reach the menu.
void StartGameCore()
{
    StartGameCoreThread();
    RunGameTick();
}
} // namespace

TEST_F(MainCoreSwitchTest, TheGameCoreExecutesTheSelfExecutingCommands)
{
    StartGameCore();
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    SCalls log;
    CRecordedEvent receiver(log);
    CGameCoreThread::PostCommand(new CCTID_MC_CallGUIEventHandler(&receiver, 7, 3, 0.5f, C2String(u"x"), 9));
    CGameCoreThread::PostCommand(new CCTID_MC_CallMsgWindowFunc(new CRecordedCallback(log), 4, 5));
    CGameCoreThread::PostCommand(new CCTID_MC_ConsoleMsg(2, C2String(u"loaded")));
    const int32_t lines = C2Console::GetInstance()->GetLines().GetCount();
    RunGameTick();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"event 7 3 9", "callback 4 5", "callback deleted"}));
    ASSERT_EQ(C2Console::GetInstance()->GetLines().GetCount(), lines + 1);
    EXPECT_TRUE(C2Console::GetInstance()->GetLines()[lines].sText.Equals(u"loaded"));

    CGameCoreThread::RequestQuit();
    RunGameTick();
}

namespace
{
// Counts the texts applied, and on which thread.
class CTextCountingWindow : public C2Window
{
public:
    CTextCountingWindow(C2UI* ui, uint32_t id) : C2Window(ui, id) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override
    {
        ++texts;
        thread = std::this_thread::get_id();
    }
    int32_t texts = 0;
    std::thread::id thread;
};
} // namespace

TEST_F(MainCoreSwitchTest, TheMenuCoresInterfaceEndsWithTheConsoleAndTheMessageBoxAndTakesPostedMessages)
{
    StartGameCore();
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    C2UI* ui = CMainCore::GetInstance()->GetActiveUI();
    ASSERT_NE(ui, nullptr);
    const A2Array<C2UI::SHandlerContainer*>& containers = ui->GetHandlerContainers();
    ASSERT_GE(containers.GetCount(), 2);
    EXPECT_EQ(containers[containers.GetCount() - 2]->handler->GetWindowId(), 2u);
    EXPECT_EQ(containers[containers.GetCount() - 1]->handler->GetWindowId(), 1u);
    auto* window = new CTextCountingWindow(ui, 300);
    SetGameCorePoster(&CGameCoreThread::PostCommand);
    std::thread poster([] { PostWindowMessage(300, UIMSG_APPLY_TEXTS, 0.0f, nullptr, 0); });
    poster.join();
    SetGameCorePoster(nullptr);
    EXPECT_EQ(window->texts, 0);
    RunGameTick();
    EXPECT_EQ(window->texts, 1);
    EXPECT_EQ(window->thread, std::this_thread::get_id());

    CGameCoreThread::RequestQuit();
    RunGameTick();
}

TEST_F(MainCoreSwitchTest, FinishingASwitchDropsTheGameCoresOwnFrameRecords)
{
    StartGameCore();
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    CMainCore::SetNextCoreMode(CMainCore::kModeMenu);
    RunGameTick(); // phase one
    // A record for the game core: the next tick takes it as its current one.
    CGameCoreThread::SetFrameData(new CNotedCommand(77));
    DestroyedTypes().clear();
    RunGraphicsTick();
    RunGameTick(); // phase two
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone);
    EXPECT_EQ(std::count(DestroyedTypes().begin(), DestroyedTypes().end(), 77), 1);

    CGameCoreThread::RequestQuit();
    RunGameTick();
}

namespace
{
// Animation data that counts its destruction.
struct CSwitchCountedAnimHelper : C2AnimHelper
{
    explicit CSwitchCountedAnimHelper(int32_t& destroyed) : m_destroyed(destroyed) {}
    ~CSwitchCountedAnimHelper() override { ++m_destroyed; }
    int32_t& m_destroyed;
};
} // namespace

// The helpers share their sets' blocks, which the render core frees with the
// level: the unload of a switch drops every helper in the same step.
TEST_F(MainCoreSwitchTest, NoAnimationHelperSurvivesTheUnloadOfASwitch)
{
    StartGameCore();
    ASSERT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    CMainCore* core = CMainCore::GetInstance(true);
    int32_t destroyed = 0;
    for (int32_t model = 21; model <= 22; ++model)
    {
        auto* helper = new CSwitchCountedAnimHelper(destroyed);
        helper->m_nAnimationKey = 0x1000u + static_cast<uint64_t>(model);
        auto* command = new CCTID_MC_Soldier_Loaded(model, helper, nullptr);
        EXPECT_TRUE(core->HandleMainCoreCommand(command));
        delete command;
    }
    ASSERT_NE(core->FindAnimHelper(21), nullptr);
    CMainCore::SetNextCoreMode(CMainCore::kModeMenu);
    RunGameTick(); // phase one unloads
    EXPECT_EQ(core->FindAnimHelper(21), nullptr);
    EXPECT_EQ(core->FindAnimHelper(22), nullptr);
    EXPECT_EQ(destroyed, 2);

    RunGraphicsTick();
    RunGameTick();
    CGameCoreThread::RequestQuit();
    RunGameTick();
}

TEST_F(MainCoreSwitchTest, MenuLevelMenuEndingThroughTheCoreTicks)
{
    StartGameCoreThread();

    // The first tick initialises the main core and, with nothing in flight,
    // finishes the start-up switch to the menu at once.
    RunGameTick();
    ASSERT_TRUE(CMainCore::HasInstance());
    CMainCore* core = CMainCore::GetInstance(true);
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone);
    EXPECT_EQ(core->GetPreviousCoreMode(), CMainCore::kModeNone);
    EXPECT_TRUE(core->IsReady());
    // The settings sent at start-up still wait for the graphics core.
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorNone);
    EXPECT_NE(core->GetSkillMap(), nullptr);

    // Each game frame hands one record to the graphics core, which renders it.
    CRenderCore* renderCore = CRenderCore::PeekInstance();
    ASSERT_NE(renderCore, nullptr);
    const int32_t rendered = renderCore->GetFramesRendered();
    RunGameTick();
    RunGraphicsTick();
    EXPECT_EQ(renderCore->GetFramesRendered(), rendered + 1);
    RunGameTick();
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorIdle) << "nothing is left in flight";

    // To a level, as the game message that carries the level asks for it:
    // phase one unloads and notes what the graphics core still has to do.
    C2MapData level;
    level.name = u"mire_crossing";
    core->SetMapDescription(level);
    level.name = u"changed later by the sender";
    CGraphicsCoreThread::PostCommand(new CNotedCommand(57));
    CMainCore::SetNextCoreMode(CMainCore::kModeLevel);
    const int32_t renderedBeforeSwitch = renderCore->GetFramesRendered();
    RunGameTick();
    EXPECT_FALSE(core->IsReady());
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorLoading);
    EXPECT_EQ(CGraphicsCoreThread::GetInFlightCount(), 3) << "the noted command and the two cores' unloads";
    // Phase two waits for the graphics core, and no frame record is made meanwhile.
    RunGameTick();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    RunGraphicsTick();
    EXPECT_EQ(renderCore->GetFramesRendered(), renderedBeforeSwitch);
    // A command queued after phase one keeps the wait cursor past the switch.
    CGraphicsCoreThread::PostCommand(new CNotedCommand(57));
    RunGameTick();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeLevel);
    EXPECT_EQ(core->GetPreviousCoreMode(), CMainCore::kModeMenu);
    EXPECT_TRUE(core->IsReady());
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorLoading);
    // The level core keeps its own copy; the pending one is gone.
    EXPECT_EQ(core->GetPendingMapDescription(), nullptr);
    ASSERT_NE(core->GetBattleCore()->GetMapDescription(), nullptr);
    EXPECT_TRUE(core->GetBattleCore()->GetMapDescription()->name.Equals(u"mire_crossing"));
    RunGraphicsTick();
    RunGameTick();
    EXPECT_EQ(core->GetCursorIndex(), CMainCore::kCursorIdle);

    // The pad stick reaches the level core; a stick at rest clears its flag
    // but is stored all the same.
    CGameCoreThread::PostCommand(new CCTID_MC_GamepadStick(300, -2));
    RunGameTick();
    EXPECT_EQ(core->GetBattleCore()->GetPadStick(), D3DXVECTOR2(300.0f, -2.0f));
    EXPECT_EQ(core->GetBattleCore()->GetKeys()[9], 1);
    CGameCoreThread::PostCommand(new CCTID_MC_GamepadStick(0, 0));
    RunGameTick();
    EXPECT_EQ(core->GetBattleCore()->GetPadStick(), D3DXVECTOR2(0.0f, 0.0f));
    EXPECT_EQ(core->GetBattleCore()->GetKeys()[9], 0);

    // A level that follows a level unloads everything and prepares the level
    // core again with the new description.
    level.name = u"heron_rookery";
    core->SetMapDescription(level);
    CMainCore::SetNextCoreMode(CMainCore::kModeLevel);
    RunGameTick();
    RunGraphicsTick(); // the level's unload
    RunGameTick();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeLevel);
    EXPECT_EQ(core->GetPreviousCoreMode(), CMainCore::kModeLevel);
    EXPECT_TRUE(core->GetBattleCore()->GetMapDescription()->name.Equals(u"heron_rookery"));

    // A level that the level core may leave goes back to the menu.
    core->RequestExit();
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeMenu);
    RunGameTick();
    RunGraphicsTick();
    RunGameTick();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu);
    EXPECT_EQ(core->GetPreviousCoreMode(), CMainCore::kModeLevel);
    EXPECT_TRUE(core->IsReady());

    // Escape ends a full-screen video and goes no further; Shift marks the
    // open mouse record.
    core->SetForegroundVideoPlaying(true);
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, 27, 0));
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, 16, 0));
    RunGameTick();
    EXPECT_FALSE(core->IsForegroundVideoPlaying());
    const A2Array<C2MouseParams*>& history = core->GetMouse()->m_history;
    EXPECT_TRUE(history[history.GetCount() - 1]->bShift);

    // The menu's exit, as the graphics thread or the headless timer sends it,
    // ends the program: nothing loads and the frame stops.
    CGameCoreThread::PostCommand(new CCTID_MC_Exit());
    RunGameTick();
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeEnding);
    RunGraphicsTick();
    RunGameTick();
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeEnding);
    EXPECT_FALSE(core->IsReady());
    core->RequestExit(); // nothing in the ending mode
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone);

    // The game core's shutdown takes the main core down.
    CGameCoreThread::RequestQuit();
    RunGameTick();
    EXPECT_FALSE(CMainCore::HasInstance());
}

TEST_F(MainCoreSwitchTest, AGameCoreStartedAgainMakesAFreshMainCoreThatStartsInTheMenu)
{
    for (int32_t life = 0; life < 2; ++life)
    {
        StartGameCoreThread();
        RunGameTick();
        ASSERT_TRUE(CMainCore::HasInstance()) << "life " << life;
        EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeMenu) << "life " << life;
        // Left in the middle of a switch to a level.
        C2MapData level;
        level.name = u"mire_crossing";
        CMainCore::GetInstance(false)->SetMapDescription(level);
        CMainCore::SetNextCoreMode(CMainCore::kModeLevel);
        RunGameTick();

        CGameCoreThread::RequestQuit();
        RunGameTick();
        EXPECT_FALSE(CMainCore::HasInstance()) << "the main core goes with its game core";
        EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeNone);
        EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone);
        RunGraphicsTick();
        ASSERT_TRUE(CGameCoreThread::Restart());
    }
}
