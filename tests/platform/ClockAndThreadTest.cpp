/*
 * Tests the platform clock and the thread wrapper. The stepped tests replace the process-wide
 * clock source, so time moves only when a test advances it. The thread tests hand a function a
 * pointer to an atomic counter and read the count after waiting for the thread.
 */
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

namespace
{
class SteppedClockTest : public ::testing::Test
{
protected:
    void SetUp() override { SetClockSource(&clock); }
    // The source is a pointer to a member of the fixture, so it must be withdrawn before the
    // fixture goes.
    void TearDown() override { SetClockSource(nullptr); }
    // In microseconds, hence the 5 ms that the first readings expect.
    SteppedClock clock{5000};
};
} // namespace

TEST_F(SteppedClockTest, AllReadingsFollowTheSteppedSource)
{
    EXPECT_EQ(QueryPerformanceFrequency(), 1000000);
    EXPECT_EQ(QueryPerformanceCounter(), 5000);
    EXPECT_EQ(TimeGetTime(), 5u);
    clock.AdvanceMilliseconds(1500);
    EXPECT_EQ(QueryPerformanceCounter(), 1505000);
    EXPECT_EQ(TimeGetTime(), 1505u);
    EXPECT_EQ(GetTickCount(), 1505u);
    clock.AdvanceMicroseconds(999);
    EXPECT_EQ(TimeGetTime(), 1505u) << "milliseconds truncate";
    clock.AdvanceMicroseconds(1);
    EXPECT_EQ(TimeGetTime(), 1506u);
}

TEST_F(SteppedClockTest, MillisecondsWrapAt32Bits)
{
    // 2^32 + 7 ms on top of the first 5 give 2^32 + 12, and the 32-bit reading keeps 12.
    clock.AdvanceMilliseconds(0x100000000LL + 7);
    EXPECT_EQ(TimeGetTime(), 12u) << "5 ms start + 7";
}

TEST(SystemClock, MovesForwardAcrossASleep)
{
    SetClockSource(nullptr);
    const int64_t before = QueryPerformanceCounter();
    const uint32_t beforeMs = TimeGetTime();
    Sleep(5);
    // Asks for 4 of the 5 ms slept, since whole-millisecond readings can lose part of one.
    EXPECT_GE(QueryPerformanceCounter() - before, QueryPerformanceFrequency() / 1000 * 4);
    EXPECT_GE(TimeGetTime() - beforeMs, 4u);
}

namespace
{
uint32_t CountOnce(void* parameter)
{
    static_cast<std::atomic<int>*>(parameter)->fetch_add(1);
    return 42;
}
} // namespace

TEST(Thread, SuspendedThreadRunsOnlyAfterResume)
{
    std::atomic<int> runs{0};
    std::unique_ptr<Thread> thread = Thread::Create(CountOnce, &runs, true);
    ASSERT_NE(thread, nullptr);
    // Gives a thread that wrongly started time to run, so the zero below means something.
    Sleep(20);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_FALSE(thread->HasEnded());
    thread->Resume();
    thread->Resume(); // a running thread ignores it
    // The null entry checks that WaitForAll passes over empty slots.
    Thread* threads[] = {thread.get(), nullptr};
    WaitForAll(threads);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_EQ(thread->ExitCode(), 42u);
}

TEST(Thread, NeverResumedThreadEndsWithoutRunning)
{
    std::atomic<int> runs{0};
    {
        std::unique_ptr<Thread> thread = Thread::Create(CountOnce, &runs, true);
        thread->SetPriority(ThreadPriority::AboveNormal);
    }
    EXPECT_EQ(runs.load(), 0);
    std::unique_ptr<Thread> started = Thread::Create(CountOnce, &runs, false);
    started->Wait();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_GE(GetProcessorCount(), 1);
}

namespace
{
// Must outlive the thread, because ReleaseProbe writes to it as the thread ends.
struct SThreadLocalProbe
{
    SDL_TLSID id = 0;
    std::atomic<int> released{0};
};

void ReleaseProbe(void* value)
{
    static_cast<SThreadLocalProbe*>(value)->released.fetch_add(1);
}

// What a thread of the game leaves in SDL: a failing call's error text, and a value of its own.
uint32_t CallIntoSDL(void* parameter)
{
    auto* probe = static_cast<SThreadLocalProbe*>(parameter);
    SDL_SetError("a call of this thread failed");
    SDL_TLSSet(probe->id, probe, &ReleaseProbe);
    return 0;
}
} // namespace

TEST(Thread, WhatSDLKeepsForTheThreadGoesWhenItEnds)
{
    SThreadLocalProbe probe;
    probe.id = SDL_TLSCreate();
    std::unique_ptr<Thread> thread = Thread::Create(CallIntoSDL, &probe, false);
    ASSERT_NE(thread, nullptr);
    // Wait may return only after SDL has run the thread's destructors, or the count below could
    // still be 0.
    thread->Wait();
    EXPECT_EQ(probe.released.load(), 1);
}
