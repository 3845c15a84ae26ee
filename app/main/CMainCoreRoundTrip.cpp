/*
 * Drives the game through a fixed trip: play a level, leave for the main menu, press Continue,
 * play as long again and quit. A thread of its own only keeps time, posting a step to the game
 * core about every 100 ms; the step runs on the game core's thread, where it may touch the cores
 * and windows. Each step looks at the current phase and either finds its condition unmet and
 * returns, to be tried again by the next, or acts and moves the phase on. The phase and the posted
 * flag are shared between both threads, so they are atomic.
 */
#include "app/main/MenuRoundTrip.h"

#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "app/main/MainWindow.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "ui/C2UIEventFunctors.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MenuMainWindow.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

struct CMenuRoundTrip::SImpl
{
    static constexpr uint32_t kStepMs = 100;

    enum EPhase : int32_t
    {
        kInFirstLevel,
        kToTheMenu,
        kContinued,
        kPlayingAgain,
        kDone,
    };

    // Shared with the steps: a step still queued when the run ends is freed with the queue, later.
    struct SState
    {
        uint32_t nDelay = 0;
        uint32_t nStart = platform::TimeGetTime();
        // 0 means the level has not been seen running yet.
        uint32_t nPlayedFrom = 0; // the game core's thread's
        std::atomic<int32_t> nPhase{kInFirstLevel};
        std::atomic<bool> bStepPosted{false};
    };

    class CStep : public C2MsgWindowCallback
    {
    public:
        explicit CStep(std::shared_ptr<SState> state) : m_pState(std::move(state)) {}
        // The flag is cleared on destruction, not at the end of Call, so a step freed from the
        // queue without having run also makes room for the next.
        ~CStep() override { m_pState->bStepPosted.store(false); }
        void Call(int32_t, int32_t) override { Step(*m_pState); }

    private:
        std::shared_ptr<SState> m_pState;
    };

    static uint32_t Routine(void* parameter)
    {
        auto* trip = static_cast<SImpl*>(parameter);
        SState& state = *trip->m_pState;
        while (!trip->m_bCancelled.load() && state.nPhase.load() != kDone)
        {
            // One step in the queue at a time: a paused core does not pile them up.
            if (g_pBaseCore != nullptr && !state.bStepPosted.exchange(true))
                g_pBaseCore->PostToGameCore(new CCTID_MC_CallMsgWindowFunc(new CStep(trip->m_pState), 0, 0));
            platform::Sleep(kStepMs);
        }
        return 0;
    }

    // True only when the level is the current mode, no change of mode is pending, the level has
    // started and the local hero exists. A level that is still loading or about to be left does
    // not count.
    static bool LevelPlayed()
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return CMainCore::GetCoreMode() == CMainCore::kModeLevel &&
               CMainCore::GetNextCoreMode() == CMainCore::kModeNone && battle != nullptr &&
               battle->IsLevelStarted() != 0 && battle->GetLocalHero() != nullptr;
    }

    static void Say(const SState& state, const char* what)
    {
        std::fprintf(stderr, "menuafter: %s (%u ms after the start)\n", what,
                     static_cast<unsigned>(platform::TimeGetTime() - state.nStart));
    }

    // On the game core's thread.
    static void Step(SState& state)
    {
        CMainCore* core = CMainCore::FindInstance();
        if (core == nullptr)
            return;
        const uint32_t now = platform::TimeGetTime();
        switch (state.nPhase.load())
        {
        case kInFirstLevel:
            if (!LevelPlayed())
                return;
            if (state.nPlayedFrom == 0)
                state.nPlayedFrom = now == 0 ? 1 : now;
            // With a delay of 5000 and play seen from 12000, the first step at 17000 or later goes
            // on.
            if (now - state.nPlayedFrom < state.nDelay)
                return;
            // The game menu's Exit, confirmed.
            core->RequestExit();
            // The phase moves on only if the exit request really made the menu the next mode;
            // otherwise the next step asks again.
            if (CMainCore::GetNextCoreMode() != CMainCore::kModeMenu)
                return;
            Say(state, "left the level for the main menu");
            state.nPhase.store(kToTheMenu);
            return;
        case kToTheMenu:
        {
            if (CMainCore::GetCoreMode() != CMainCore::kModeMenu ||
                CMainCore::GetNextCoreMode() != CMainCore::kModeNone)
                return;
            CGLMenuCore* menu = core->GetMenuCore();
            auto* main = menu != nullptr ? dynamic_cast<C2MenuMainWindow*>(menu->FindWindow(WindowId::MenuMain))
                                         : nullptr;
            // The menu has to be shown and its fade finished before the button is pressed; until
            // then each step comes back and looks again.
            if (main == nullptr || !main->IsVisible() || menu->GetFadeTime() > 0.0f)
                return;
            // The Continue button's own handler: the last character's save.
            main->OnButton(MakeControlKey(WindowId::MenuMain, 1), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            Say(state, "pressed Continue in the main menu");
            state.nPhase.store(kContinued);
            return;
        }
        case kContinued:
            if (!LevelPlayed())
                return;
            Say(state, "the level is played again");
            // Stamped afresh, so the second wait counts from this level and not from the first.
            state.nPlayedFrom = now == 0 ? 1 : now;
            state.nPhase.store(kPlayingAgain);
            return;
        case kPlayingAgain:
            if (now - state.nPlayedFrom < state.nDelay)
                return;
            // As the window's close ends the game in a level.
            Say(state, "played as long again, quitting");
            if (g_pBaseCore != nullptr)
                g_pBaseCore->RequestQuit();
            // Ends the loop in Routine, so no further steps are posted.
            state.nPhase.store(kDone);
            return;
        default:
            return;
        }
    }

    std::shared_ptr<SState> m_pState;
    std::atomic<bool> m_bCancelled{false};
    std::unique_ptr<platform::Thread> m_thread;
};

CMenuRoundTrip::CMenuRoundTrip(uint32_t milliseconds) : m_pImpl(std::make_unique<SImpl>())
{
    m_pImpl->m_pState = std::make_shared<SImpl::SState>();
    // The delay is set before the thread is created, because steps may read it as soon as the
    // thread runs.
    m_pImpl->m_pState->nDelay = milliseconds;
    m_pImpl->m_thread = platform::Thread::Create(&SImpl::Routine, m_pImpl.get(), false);
}

CMenuRoundTrip::~CMenuRoundTrip()
{
    // Set before the thread object is let go, so the loop ends at its next check, after one sleep
    // at most. A step still queued holds the shared state, not this object.
    m_pImpl->m_bCancelled.store(true);
    m_pImpl->m_thread.reset();
}
