/*
 * Takes the two content cores through a whole life, from initialise command over start and tick to
 * quitting, and counts deletions to show that they free what they are given. A second test uses
 * the streaming core as a plain object, for its flags and its locked map. Both tests need headless
 * video first and destroy the scheduler before video shuts down.
 */
#include "app/core/CContentStreamingThread.h"
#include "app/core/CThreadScheduler.h"
#include "platform/VideoSystem.h"

#include <gtest/gtest.h>

namespace
{
int g_deleted = 0;

struct CCountedStreamCommand : CCoreThreadInterchangeData
{
    ~CCountedStreamCommand() override { ++g_deleted; }
};

template <class Core> void RunIdleCore()
{
    // The counter is shared by both cores' runs, so it starts again from 0.
    g_deleted = 0;
    // Any initialise command starts the core, whatever its class.
    Core::SetInitializeData(new CCountedStreamCommand());
    Core::Start();
    CCoreThread<Core>::Tick();
    EXPECT_TRUE(Core::IsInitialized());
    // The one deletion is the initialise command, freed by the tick that used it.
    EXPECT_EQ(g_deleted, 1);
    Core::PostCommand(new CCountedStreamCommand());
    CCoreThread<Core>::Tick();
    EXPECT_EQ(g_deleted, 2);
    Core::RequestQuit();
    CCoreThread<Core>::Tick();
    EXPECT_FALSE(Core::IsInitialized());
}
} // namespace

TEST(ContentCores, HaveNoWorkAndDeleteWhatTheyAreGiven)
{
    ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    RunIdleCore<CContentStreamingThread>();
    RunIdleCore<CContentSwappingThread>();
    CThreadScheduler::DestroyInstance();
    platform::ShutdownVideo();
}

TEST(ContentCores, TheReinitialiseMapIsTakenUnderItsLock)
{
    // The core object itself, without the template's tick.
    struct CStreaming : CContentStreamingThread
    {
    };
    ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    {
        CStreaming streaming;
        EXPECT_TRUE(streaming.GetFlag2());
        // The reference is meant for use only until the matching unlock.
        auto& map = streaming.LockReinitializeMap();
        EXPECT_TRUE(map.IsEmpty());
        streaming.UnlockReinitializeMap();
        streaming.LockReinitializeMap();
        streaming.UnlockReinitializeMap();
        streaming.SetFlag1(false);
        EXPECT_FALSE(streaming.GetFlag1());
    }
    CThreadScheduler::DestroyInstance();
    platform::ShutdownVideo();
}
