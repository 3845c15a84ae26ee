/*
 * Checks the life of a core thread built on CCoreThread: creation, initialisation, start, frames,
 * pause, quitting and restart. The tests call Tick themselves, so the order of steps is fixed, and
 * a stepped clock makes frame times exact. Commands travel from the posting calls through a queue
 * to the core's HandleCommand, and counted commands show who deletes them and when. What a core
 * did is read from the static log of its type.
 */
#include "app/core/CCoreThread.h"

#include "app/core/CThreadScheduler.h"
#include "platform/Clock.h"
#include "platform/VideoSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts live commands, so that a test sees which ones were deleted.
struct SCommandLog
{
    // Commands constructed and not yet destroyed; 0 at the end of a test means that nothing
    // leaked. SetUp resets both counters.
    int32_t nAlive = 0;
    int32_t nDeleted = 0;
};
SCommandLog g_commands;

class CCountedCommand : public CCoreThreadInterchangeData
{
public:
    explicit CCountedCommand(int32_t type)
    {
        SetType(type);
        ++g_commands.nAlive;
    }
    ~CCountedCommand() override
    {
        --g_commands.nAlive;
        ++g_commands.nDeleted;
    }
};

struct SCoreLog
{
    int32_t nInitialized = 0;
    int32_t nInitializeType = 0;
    int32_t nShutdown = 0;
    std::vector<int32_t> handled;
    std::vector<float> frameTimes;
    std::vector<CCoreThreadInterchangeData*> frameRecords;
};

// A core per test: the statics of a core type outlive a test (quitting is never undone).
template <int N> class CTestCore : public CCoreThread<CTestCore<N>>
{
public:
    // Static, so there is one log per N. SetUp does not clear it, which is why each test takes a
    // number of its own; a shared number would also share a core that has quit.
    static inline SCoreLog log;
    static inline bool keepHandled = false;

    // The class name in front is needed: the base depends on N, so a plain ResetFrameClock would
    // not be looked up there.
    CTestCore() { CTestCore::ResetFrameClock(); }
    void Initialize(CCoreThreadInterchangeData* data)
    {
        ++log.nInitialized;
        // -1 stands for a missing initialise command.
        log.nInitializeType = data != nullptr ? data->GetType() : -1;
    }
    void HandleCommand(CCoreThreadInterchangeData* command)
    {
        log.handled.push_back(command->GetType());
        // Keeps the tick from deleting the command after this call. Whoever sets keepHandled must
        // then delete the commands.
        if (keepHandled)
            command->SetKeepAlive(true);
    }
    void RunFrame()
    {
        log.frameTimes.push_back(CTestCore::GetFrameTime());
        log.frameRecords.push_back(this->GetFrameData());
    }
    void Shutdown() { ++log.nShutdown; }

    // The frame locks' flags, as a capturing core would set them.
    static void SetCaptureSwitch(bool on)
    {
        // Each flag has a lock of its own, taken here for writing just as for reading in
        // IsFrameWanted.
        CTestCore::s_captureSwitch2Lock.Lock();
        CTestCore::s_bCaptureSwitch2 = on;
        CTestCore::s_captureSwitch2Lock.Unlock();
    }
    static void WantFrame()
    {
        CTestCore::s_frameWanted1Lock.Lock();
        CTestCore::s_bFrameWanted1 = true;
        CTestCore::s_frameWanted1Lock.Unlock();
    }
    static bool IsFrameWanted()
    {
        CTestCore::s_frameWanted1Lock.Lock();
        const bool wanted = CTestCore::s_bFrameWanted1;
        CTestCore::s_frameWanted1Lock.Unlock();
        return wanted;
    }
};

class CCoreThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::SetClockSource(&clock);
        // Done before any command exists, as a reset with live commands would drive nAlive below
        // 0.
        g_commands = SCommandLog();
    }
    void TearDown() override
    {
        platform::SetClockSource(nullptr);
        // Gives the next test an empty scheduler, on which the HasNoFunctions checks rely.
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
    }

    template <class Core> void StartCore()
    {
        // After this call the core is initialised and started but has run no frame: the tick comes
        // before Start and does nothing beyond initialising. One deletion, that of the initialise
        // command, is already counted.
        Core::SetInitializeData(new CCountedCommand(2));
        Core::Tick();
        Core::Start();
    }

    platform::SteppedClock clock{1000000};
};
} // namespace

TEST_F(CCoreThreadTest, TickInitialisesOnceWaitsForStartAndRunsFramesWithCommands)
{
    using Core = CTestCore<1>;
    Core::Tick();                        // not even created: nothing
    EXPECT_FALSE(Core::IsInitialized()); // creates and registers
    EXPECT_FALSE(CThreadScheduler::GetInstance()->HasNoFunctions());
    Core::Tick();
    EXPECT_EQ(Core::log.nInitialized, 0) << "no initialise command yet";

    Core::SetInitializeData(new CCountedCommand(5));
    Core::SetInitializeData(new CCountedCommand(2)); // replaces the first
    EXPECT_EQ(g_commands.nDeleted, 1);
    // Posted before initialisation, this command stays queued until the core has started and is
    // then handled ahead of 22.
    Core::PostCommand(new CCountedCommand(21));
    Core::Tick();
    EXPECT_EQ(Core::log.nInitialized, 1);
    EXPECT_EQ(Core::log.nInitializeType, 2);
    EXPECT_TRUE(Core::IsInitialized());
    EXPECT_TRUE(Core::log.handled.empty()) << "initialised but not started: commands wait";
    Core::SetInitializeData(new CCountedCommand(2)); // after initialisation: deleted unused
    // Three deletions: type 5 when it was replaced, type 2 after initialising, and the late one on
    // arrival.
    EXPECT_EQ(g_commands.nDeleted, 3);

    Core::Start();
    Core::PostCommand(new CCountedCommand(22));
    // A null command is ignored; the handled list below holds just 21 and 22.
    Core::PostCommand(nullptr);
    Core::Tick();
    EXPECT_EQ(Core::log.nInitialized, 1);
    EXPECT_EQ(Core::log.handled, (std::vector<int32_t>{21, 22}));
    EXPECT_EQ(g_commands.nAlive, 0) << "handled commands are deleted";
    ASSERT_EQ(Core::log.frameTimes.size(), 1u);
    EXPECT_EQ(Core::log.frameTimes[0], 0.0f) << "the first frame measures 0";

    clock.AdvanceMicroseconds(16500);
    Core::Tick();
    ASSERT_EQ(Core::log.frameTimes.size(), 2u);
    EXPECT_FLOAT_EQ(Core::log.frameTimes[1], 16.5f);
    Core::SetTimeScale(0.5f);
    // 16.5 x 0.5 = 8.25. The scale applies to the time already measured, without another tick.
    EXPECT_FLOAT_EQ(Core::GetScaledFrameTime(), 8.25f);
}

TEST_F(CCoreThreadTest, PausedTimeIsNotFrameTimeAndCommandsWaitForTheResume)
{
    using Core = CTestCore<2>;
    StartCore<Core>();
    Core::Tick();
    clock.AdvanceMilliseconds(10);
    Core::Pause();
    Core::PostCommand(new CCountedCommand(18));
    // These ticks neither handle the command nor run a frame; the one frame time in the log is
    // from before the pause.
    for (int i = 0; i < 3; ++i)
    {
        clock.AdvanceMilliseconds(500);
        Core::Tick();
    }
    EXPECT_TRUE(Core::log.handled.empty());
    EXPECT_EQ(Core::log.frameTimes.size(), 1u);

    Core::Resume();
    clock.AdvanceMilliseconds(7);
    Core::Tick();
    EXPECT_EQ(Core::log.handled, (std::vector<int32_t>{18}));
    ASSERT_EQ(Core::log.frameTimes.size(), 2u);
    // The resumed frame measures 7 ms. Neither the 10 ms before the pause nor the 1500 ms spent in
    // it are added.
    EXPECT_FLOAT_EQ(Core::log.frameTimes[1], 7.0f);
}

TEST_F(CCoreThreadTest, FixedFrameTimeOverridesTheMeasureWhileFramesPerSecondFollowIt)
{
    using Core = CTestCore<3>;
    StartCore<Core>();
    // Frames now report 20 ms whatever the clock says, while the frames-per-second count goes on
    // using the real 300 ms steps.
    Core::SetFixedFrameTime(20);
    for (int i = 0; i < 5; ++i)
    {
        Core::Tick();
        clock.AdvanceMilliseconds(300);
    }
    EXPECT_EQ(Core::log.frameTimes, (std::vector<float>(5, 20.0f)));
    // 0 + 300 + 300 + 300 + 300 passes 1000 ms on the fifth frame, after four counted frames.
    EXPECT_EQ(Core::GetFramesPerSecond(), 4);
    // -1 switches back to the measured time. The 300 ms are those since the fifth tick, since
    // measuring never stopped.
    Core::SetFixedFrameTime(-1);
    Core::Tick();
    EXPECT_FLOAT_EQ(Core::log.frameTimes.back(), 300.0f);
}

TEST_F(CCoreThreadTest, NewerFrameRecordReplacesAnUnconsumedOneAndClearDropsTheCurrent)
{
    using Core = CTestCore<4>;
    StartCore<Core>();
    auto* first = new CCountedCommand(10);
    auto* second = new CCountedCommand(10);
    Core::SetFrameData(first);
    // The core owns a frame record once it is set, so replacing one that no tick has taken deletes
    // it at once.
    Core::SetFrameData(second);
    EXPECT_EQ(g_commands.nDeleted, 2) << "the initialise command and the first record";
    Core::Tick();
    Core::Tick();
    // Without a newer record the current one stays, and both frames see the same pointer.
    EXPECT_EQ(Core::log.frameRecords, (std::vector<CCoreThreadInterchangeData*>{second, second}));
    Core::ClearFrameData();
    Core::Tick();
    EXPECT_EQ(Core::log.frameRecords.back(), nullptr);
    EXPECT_EQ(g_commands.nAlive, 0);
}

TEST_F(CCoreThreadTest, InFlightSnapshotEmptiesAsCommandsAreHandledAndKeptCommandsSurvive)
{
    using Core = CTestCore<5>;
    StartCore<Core>();
    A2Array<CCoreThreadInterchangeData*> batch;
    batch.Add(new CCountedCommand(40));
    batch.Add(new CCountedCommand(41));
    // Posting a batch also lists it as in flight. The array keeps its pointers, which the loop at
    // the end uses.
    Core::PostCommands(batch);
    EXPECT_EQ(Core::GetInFlightCount(), 2);
    // Has to be set before the tick, or the core would delete both commands and the loop below
    // would delete them again.
    Core::keepHandled = true;
    Core::Tick();
    EXPECT_EQ(Core::GetInFlightCount(), 0);
    EXPECT_EQ(Core::log.handled, (std::vector<int32_t>{40, 41}));
    EXPECT_EQ(g_commands.nAlive, 2) << "the handler took them over";
    for (CCoreThreadInterchangeData* command : batch)
        delete command;
}

// However often a backlog is listed, each command counts once; a handled
// command that is posted again counts again; taken commands leave the count.
TEST_F(CCoreThreadTest, EachQueuedCommandCountsOnceInFlightWhateverTheSnapshots)
{
    using Core = CTestCore<11>;
    StartCore<Core>();
    auto* single = new CCountedCommand(50);
    Core::PostCommand(single); // a single post lists nothing
    EXPECT_EQ(Core::GetInFlightCount(), 0);
    A2Array<CCoreThreadInterchangeData*> batch;
    batch.Add(new CCountedCommand(51));
    batch.Add(new CCountedCommand(52));
    Core::PostCommands(batch);
    // The batch's listing takes in the whole queue, so the single command posted earlier now
    // counts too: 1 + 2 = 3.
    EXPECT_EQ(Core::GetInFlightCount(), 3);
    Core::SnapshotQueue();
    Core::SnapshotQueue();
    EXPECT_EQ(Core::GetInFlightCount(), 3);

    Core::keepHandled = true;
    Core::Tick();
    EXPECT_EQ(Core::GetInFlightCount(), 0);
    Core::PostCommands(batch);
    EXPECT_EQ(Core::GetInFlightCount(), 2) << "the kept commands posted again";

    // Empties the queue and hands the commands over to the caller, so they are no longer in
    // flight.
    std::vector<CCoreThreadInterchangeData*> taken = Core::TakeQueue();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(Core::GetInFlightCount(), 0);
    // Only 51 goes back. 52 stays with the test, so it appears once in the handled order below.
    Core::PostCommand(taken[0]);
    Core::SnapshotQueue();
    EXPECT_EQ(Core::GetInFlightCount(), 1) << "a taken command is listed afresh";
    Core::Tick();
    EXPECT_EQ(Core::GetInFlightCount(), 0);
    EXPECT_EQ(Core::log.handled, (std::vector<int32_t>{50, 51, 52, 51}));
    // With keepHandled set, the core has deleted none of the three, not even 51, which it handled
    // twice.
    delete single;
    for (CCoreThreadInterchangeData* command : batch)
        delete command;
}

TEST_F(CCoreThreadTest, QuitShutsAnInitialisedCoreDownOnceAndDropsWhatWaits)
{
    using Core = CTestCore<6>;
    StartCore<Core>();
    Core::Pause(); // quitting is tested before pausing
    Core::PostCommand(new CCountedCommand(21));
    Core::SetFrameData(new CCountedCommand(10));
    Core::RequestQuit();
    Core::Tick();
    Core::Tick(); // from a table built before it left
    // The first tick shuts the core down and takes it off the scheduler. The second finds it gone
    // and must not call Shutdown again.
    EXPECT_EQ(Core::log.nShutdown, 1);
    EXPECT_TRUE(Core::log.handled.empty());
    // The waiting command and the frame record are deleted without being handled.
    EXPECT_EQ(g_commands.nAlive, 0);
    EXPECT_TRUE(CThreadScheduler::GetInstance()->HasNoFunctions());
    EXPECT_FALSE(Core::IsInitialized());

    Core::PostCommand(new CCountedCommand(22)); // deleted at once, on this thread
    Core::SetFrameData(new CCountedCommand(10));
    Core::SetInitializeData(new CCountedCommand(2));
    // After quitting, all three calls still take ownership and delete their argument, so a caller
    // need not ask first whether the core is alive.
    EXPECT_EQ(g_commands.nAlive, 0);
    EXPECT_TRUE(CThreadScheduler::GetInstance()->HasNoFunctions()) << "creates nothing after quitting";
}

TEST_F(CCoreThreadTest, QuitBeforeInitialisationStillLeavesTheScheduler)
{
    using Core = CTestCore<7>;
    Core::SetInitializeData(new CCountedCommand(2));
    Core::PostCommand(new CCountedCommand(21));
    EXPECT_FALSE(CThreadScheduler::GetInstance()->HasNoFunctions());
    // Quitting comes before the first tick, so the tick leaves at once and drops the initialise
    // command unused. Shutdown is skipped because nothing was set up.
    Core::RequestQuit();
    Core::Tick();
    EXPECT_EQ(Core::log.nInitialized, 0);
    EXPECT_EQ(Core::log.nShutdown, 0) << "a core that never started is not shut down";
    EXPECT_EQ(g_commands.nAlive, 0);
    EXPECT_TRUE(CThreadScheduler::GetInstance()->HasNoFunctions()) << "otherwise the scheduler could never stop";
}

TEST_F(CCoreThreadTest, WithACaptureSwitchOnlyAWantedFrameRunsAtTheCaptureRate)
{
    using Core = CTestCore<8>;
    StartCore<Core>();
    Core::SetCaptureSwitch(true);
    // With the switch on, a tick runs no frame until one is asked for.
    for (int i = 0; i < 5; ++i)
    {
        Core::Tick();
        clock.AdvanceMilliseconds(300);
    }
    EXPECT_TRUE(Core::log.frameTimes.empty()) << "no frame wanted: no frame";
    // 0 + 300 + 300 + 300 + 300 passes 1000 ms on the fifth tick, after four counted ticks.
    EXPECT_EQ(Core::GetFramesPerSecond(), 4) << "the frame counter counts all the same";

    Core::WantFrame();
    Core::Tick();
    ASSERT_EQ(Core::log.frameTimes.size(), 1u);
    // The frame gets a fixed 33.3 ms, a thirtieth of a second, although 300 ms have passed on the
    // clock.
    EXPECT_FLOAT_EQ(Core::log.frameTimes[0], 1000.0f / 30.0f);
    EXPECT_FALSE(Core::IsFrameWanted()) << "cleared after the frame";
    // One request gives one frame, so this tick adds none.
    Core::Tick();
    EXPECT_EQ(Core::log.frameTimes.size(), 1u);

    Core::SetCaptureSwitch(false);
    // With the switch off, frames run again without a request.
    Core::Tick();
    EXPECT_EQ(Core::log.frameTimes.size(), 2u);
}

TEST_F(CCoreThreadTest, ABatchForAQuittingCoreStaysWithTheCaller)
{
    using Core = CTestCore<9>;
    StartCore<Core>();
    Core::RequestQuit();
    A2Array<CCoreThreadInterchangeData*> batch;
    batch.Add(new CCountedCommand(40));
    batch.Add(new CCountedCommand(41));
    // A quitting core refuses the batch as a whole, and the commands remain the caller's to
    // delete. This differs from PostCommand, which deletes the command when the core has quit.
    Core::PostCommands(batch);
    EXPECT_EQ(g_commands.nAlive, 2) << "not posted, not deleted";
    Core::Tick();
    EXPECT_TRUE(Core::log.handled.empty());
    for (CCoreThreadInterchangeData* command : batch)
        delete command;
    EXPECT_EQ(g_commands.nAlive, 0);
}

TEST_F(CCoreThreadTest, AQuitCoreRestartsAfreshAndQuitsAgain)
{
    using Core = CTestCore<10>;
    EXPECT_FALSE(Core::Restart()) << "a core that never quit stays as it is";
    StartCore<Core>();
    Core::SetFixedFrameTime(25);
    Core::Pause();
    Core::RequestQuit();
    // RequestQuit only marks the core. Until a tick has done the shutdown there is still a first
    // life to end, so Restart refuses.
    EXPECT_FALSE(Core::Restart()) << "not before the tick has shut it down";
    Core::SetFrameData(new CCountedCommand(10));
    Core::Tick();
    ASSERT_EQ(Core::log.nShutdown, 1);
    ASSERT_TRUE(Core::Restart());
    EXPECT_FALSE(Core::IsQuitting());
    // The fixed time of 25 is back at -1, the value for measured time, so settings do not pass
    // into the second life.
    EXPECT_EQ(Core::GetFixedFrameTime(), -1);

    // The second life runs as the first: initialise command, start, frames with commands.
    clock.AdvanceMilliseconds(500);
    // Type 3 instead of StartCore's 2, so the log shows which initialise command the second life
    // used.
    Core::SetInitializeData(new CCountedCommand(3));
    Core::PostCommand(new CCountedCommand(21));
    Core::Tick();
    EXPECT_EQ(Core::log.nInitialized, 2);
    EXPECT_EQ(Core::log.nInitializeType, 3);
    EXPECT_TRUE(Core::log.handled.empty()) << "not started again yet";
    Core::Start();
    Core::Tick();
    clock.AdvanceMilliseconds(16);
    Core::Tick();
    EXPECT_EQ(Core::log.handled, (std::vector<int32_t>{21}));
    // The log spans both lives, but the first one ran no frame: it was paused and told to quit
    // straight after StartCore. Both entries therefore belong to the second life.
    ASSERT_EQ(Core::log.frameTimes.size(), 2u) << "not paused: the pause went with the first life";
    EXPECT_FLOAT_EQ(Core::log.frameTimes[0], 0.0f) << "the time of the first life is not this frame's";
    EXPECT_FLOAT_EQ(Core::log.frameTimes[1], 16.0f);

    Core::RequestQuit();
    Core::Tick();
    // One shutdown for each life; a restarted core quits as fully as a new one and leaves the
    // scheduler again.
    EXPECT_EQ(Core::log.nShutdown, 2);
    EXPECT_EQ(g_commands.nAlive, 0);
    EXPECT_TRUE(CThreadScheduler::GetInstance()->HasNoFunctions());
}
