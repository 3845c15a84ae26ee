/*
 * Tests the loading screen singleton: which chapter and places a map gives, how progress is
 * computed, when a frame is really drawn, and how its lifetime holds up across threads. The
 * fixture runs on the headless video back-end with a clock that moves only when a test advances
 * it, so frame timing is exact. Drawing tests follow a fixed path: write pictures to a temporary
 * folder, create the device, set the map, load resources, then render and count the recorded
 * Direct3D calls.
 */
#include "app/main/C2LoadingScreen.h"
#include "app/core/CThreadScheduler.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/VideoSystem.h"
#include "render/device/d3d/CDevice.h"
#include "tests/app/main/GraphicsTestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
A2Array<C2String> Places(std::initializer_list<const char16_t*> names)
{
    A2Array<C2String> places;
    for (const char16_t* name : names)
        places.Add(C2String(name));
    return places;
}

class C2LoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::SetClockSource(&clock);
        // The frame clock is reset through a static call and the two counters are globals, so
        // values from an earlier test could otherwise reach this one.
        C2LoadingScreen::ResetFrameClock();
        g_nLoadingItemsTotal = 0;
        g_nLoadingItemsDone = 0;
    }
    void TearDown() override
    {
        // The screen goes before the device it drew with, and the clock source is taken away while
        // the fixture's clock object still exists.
        C2LoadingScreen::DestroyInstance();
        device.reset();
        platform::SetClockSource(nullptr);
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
    }

    C2LoadingScreen* Screen() { return C2LoadingScreen::GetInstance(); }
    // Dereferences device, so it is only for tests that have created one.
    uint64_t Presents() { return device->GetD3D()->CountCalls(platform::D3DCall::Present); }

    platform::SteppedClock clock{10000000};
    std::unique_ptr<CDevice> device;
};
} // namespace

TEST_F(C2LoadingScreenTest, TheMarkerOfTheFactoryDistrictDependsOnTheMapBefore)
{
    struct Case
    {
        const char16_t* previous;
        int32_t chapter, x, y;
    };
    // Both rows enter the same map and differ only in the previous one: coming from the cave boss
    // gives chapter 1 with the marker at 1139,662, coming from terep_falu gives chapter 2 with it
    // at 1264,32.
    for (const Case& c : {Case{u"Terep_Cave_Boss", 1, 1139, 662}, Case{u"terep_falu", 2, 1264, 32}})
    {
        Screen()->SetMap(4, Places({}), c.previous, u"terep_gyarnegyed", u"ENG");
        EXPECT_EQ(Screen()->GetChapter(), c.chapter);
        const SLoadingScreenMapDescriptor* place = Screen()->FindPlace(Screen()->GetCurrentPlace());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->x, c.x);
        EXPECT_EQ(place->y, c.y);
    }
    EXPECT_EQ(Screen()->GetListedPlaces().GetCount(), 0);
    EXPECT_EQ(Screen()->FindPlace(HashName(u"terep_lair"))->sTargetPicture, C2String(u"terep_Lair_target.dds"));
}

TEST_F(C2LoadingScreenTest, ListsOnlyPlacesOfTheChapterAndRepeats)
{
    Screen()->SetMap(4, Places({u"terep_falu", u"terep_lair", u"TEREP_FALU", u"nowhere"}), u"", u"terep_cave", u"x");
    EXPECT_EQ(Screen()->GetChapter(), 1);
    // Two of the four names are listed. A list with terep_falu at index 1 is what keeping both of
    // its spellings gives, so callers must not expect unique entries. The language "x" ends up as
    // the ENG folder.
    ASSERT_EQ(Screen()->GetListedPlaces().GetCount(), 2);
    EXPECT_EQ(Screen()->GetListedPlaces()[1], HashName(u"terep_falu"));
    EXPECT_EQ(Screen()->GetLanguageFolder(), C2String(u"ENG"));
    Screen()->SetMap(4, Places({}), u"", u"unknown_map", u"ENG");
    EXPECT_EQ(Screen()->GetChapter(), 1);
    // With 0 as the first argument the chapter is 0 and nothing is listed, not even terep_falu,
    // which chapter 1 listed before.
    Screen()->SetMap(0, Places({u"terep_falu"}), u"", u"", u"");
    EXPECT_EQ(Screen()->GetChapter(), 0);
    EXPECT_EQ(Screen()->GetListedPlaces().GetCount(), 0);
}

TEST_F(C2LoadingScreenTest, ProgressFromWorkCountersAndCommandsInFlight)
{
    struct Case
    {
        int32_t work, total, done, inFlight;
        float expected;
    };
    // Work counts of 0 and -1 give 0 instead of a division by them. With 5 commands of work, 5 in
    // flight is 0 and none in flight is 1. The last row is half done both ways: 1 of 2 items done,
    // 1 of 2 commands still in flight.
    for (const Case& c : {Case{0, 4, 1, 3, 0.0f}, Case{-1, 0, 0, 0, 0.0f}, Case{5, 0, 0, 5, 0.0f},
                          Case{5, 0, 0, 0, 1.0f}, Case{2, 2, 1, 1, 0.5f}})
        EXPECT_FLOAT_EQ(C2LoadingScreen::ComputeProgress(c.work, c.total, c.done, c.inFlight), c.expected)
            << c.work << " " << c.inFlight;
    EXPECT_EQ(Screen()->GetProgress(), 0.0f); // work count -1 at construction
}

TEST_F(C2LoadingScreenTest, DrawsAtMostOnceIn33MillisecondsWhileLoaded)
{
    TempFolder folder;
    WriteLoadingScreenPictures(folder);
    ScopedBaseDirectory base(folder);
    // The window is just a non-null value with no object behind it, so it must not be
    // dereferenced.
    device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 32),
                                       true, false);
    device->GetD3D()->ClearCallRecord();
    Screen()->SetMap(4, Places({u"terep_falu"}), u"", u"terep_falu", u"hun");
    EXPECT_EQ(Screen()->GetLanguageFolder(), C2String(u"HUN"));
    Screen()->Render();
    EXPECT_EQ(Presents(), 0u); // nothing loaded
    Screen()->LoadResources();
    ASSERT_TRUE(Screen()->HasResources());
    // Moves well past the frame interval, so the first draw with resources is not held back. The
    // next call comes 20 ms later and is skipped; 13 more make 33, which is already enough for a
    // second Present.
    clock.AdvanceMilliseconds(100);
    device->GetD3D()->ClearCallRecord();
    Screen()->Render();
    clock.AdvanceMilliseconds(20);
    Screen()->Render();
    EXPECT_EQ(Presents(), 1u);
    // Background, progress bar, the listed place, the marker and the note.
    EXPECT_EQ(device->GetD3D()->CountCalls(platform::D3DCall::DrawPrimitive), 5u);
    EXPECT_EQ(device->GetD3D()->GetRenderState(platform::D3DRS_ZENABLE), 1u);
    EXPECT_TRUE(device->IsAlphaTestOn());
    clock.AdvanceMilliseconds(13);
    Screen()->Render();
    EXPECT_EQ(Presents(), 2u);

    // ReleaseTextures also sets the global item total back, here from 3 to 0.
    g_nLoadingItemsTotal = 3;
    Screen()->ReleaseTextures();
    EXPECT_FALSE(Screen()->HasResources());
    EXPECT_EQ(g_nLoadingItemsTotal.load(), 0);
    // With the interval long over, only the missing resources can be what stops this draw.
    clock.AdvanceMilliseconds(100);
    Screen()->Render();
    EXPECT_EQ(Presents(), 2u);
}

TEST_F(C2LoadingScreenTest, TheTextureReloadShowsTheInitialPictureWithoutPlaces)
{
    TempFolder folder;
    WriteLoadingScreenPictures(folder);
    ScopedBaseDirectory base(folder);
    device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 32),
                                       true, false);
    device->GetD3D()->ClearCallRecord();
    // No map, no places and the active value 1 leave two draws, against five when a place, the
    // marker and the note are shown too.
    Screen()->SetMap(0, Places({}), u"", u"", u"");
    Screen()->SetActive(1);
    Screen()->LoadResources();
    clock.AdvanceMilliseconds(100);
    Screen()->Render();
    EXPECT_EQ(device->GetD3D()->CountCalls(platform::D3DCall::DrawPrimitive), 2u);
    // The background and the bar: the effect group's two 2D techniques for vertex type 0, each bound once.
    EXPECT_NE(device->FindTechnique(1, HashNameA("LoadingScreenBG")), nullptr);
    EXPECT_EQ(device->GetD3D()->CountCalls(platform::D3DCall::SetVertexShader), 2u);
}

TEST_F(C2LoadingScreenTest, ThreadsAskingAtOnceShareOneInstance)
{
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so no lock is needed; the slots are read after the joins.
    std::vector<C2LoadingScreen*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = C2LoadingScreen::GetInstance(); });
    for (std::thread& t : threads)
        t.join();
    for (C2LoadingScreen* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

// CInstanceUse keeps the instance alive for its scope, and DestroyInstance on another thread
// blocks until that scope ends. The same thread may nest uses and call GetInstance meanwhile. The
// checks inside the block are EXPECT, since an early return would destroy a joinable std::thread
// and end the process.
TEST_F(C2LoadingScreenTest, TheExitOnAnotherThreadWaitsUntilNoDrawRuns)
{
    std::atomic<bool> destroyed{false};
    std::thread game;
    {
        // A draw on this thread, the graphics thread's.
        C2LoadingScreen::CInstanceUse screen;
        screen->SetMap(2, Places({}), C2String(), C2String(u"terep_lair"), C2String());
        game = std::thread([&destroyed] {
            C2LoadingScreen::DestroyInstance();
            destroyed.store(true);
        });
        // The draw's own loaders ask for the screen again without waiting for themselves.
        EXPECT_EQ(C2LoadingScreen::GetInstance(), screen.Get());
        {
            C2LoadingScreen::CInstanceUse nested;
            EXPECT_EQ(nested.Get(), screen.Get());
        }
        // Gives the other thread time to reach DestroyInstance, so that finding the flag still
        // false says something.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(destroyed.load()) << "freed in the middle of a draw";
        EXPECT_EQ(screen->GetChapter(), 2);
    }
    // The join has to stand outside the block: inside it, this thread would wait for a destroy
    // that waits for this thread's own use to end.
    game.join();
    EXPECT_TRUE(destroyed.load());
    // Asking after the destroy creates a fresh instance: chapter 0, not the 2 set above.
    EXPECT_EQ(C2LoadingScreen::GetInstance()->GetChapter(), 0);
}
