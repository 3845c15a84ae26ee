/*
 * Runs the program's entry point, wWinMain, on SDL's dummy video driver with small test cores in
 * place of the real ones. MakeSetup packs the cores' control hooks into an S2ProgramSetup, and the
 * tests add hooks for settings, display modes and the first start. The cores run on their own
 * threads and report through a locked event list, frame counters and the start parameters they
 * were given, which the tests read after wWinMain has returned. Each run needs the base directory
 * set again beforehand, since a run frees it.
 */
#include "app/main/CBaseCore.h"
#include "app/core/CCoreThread.h"
#include "app/core/CThreadScheduler.h"
#include "app/main/MainWindow.h"
#include "foundation/BaseDirectory.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "GameSourceDir.h"

#include "profile/options/C2Options.h"
#include "profile/options/FirstStart.h"
#include "render/device/DisplayModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Guards g_startEvents, which the cores' threads write through Log.
std::mutex g_mutex;
std::vector<std::string> g_startEvents;

void Log(const std::string& event)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_startEvents.push_back(event);
}

// Takes g_mutex itself, and std::mutex is not recursive: a caller that already holds the lock must
// not call this.
int32_t Count(const std::string& event)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    int32_t count = 0;
    for (const std::string& e : g_startEvents)
        count += e == event ? 1 : 0;
    return count;
}

// A core of the run; the game core ends the game after some frames, as the
// main core does in its "ending" mode, unless the run ends by the quit switch.
// It waits until the other two cores have run a frame as well, however the
// threads were scheduled.
template <int N, int Kind> class CRunCore : public CCoreThread<CRunCore<N, Kind>>
{
public:
    // Each pair of N and Kind is a class of its own with its own static members, so a test that
    // uses a new N starts with zero frames and default settings.
    static constexpr const char* kName = Kind == 0 ? "game" : Kind == 1 ? "graphics" : "audio";
    // A negative value means that this core never ends the run. It has to be set before wWinMain
    // starts the threads.
    static inline int32_t quitAfterFrames = -1;
    // Atomic because the game core reads the counters of the other two cores from its own thread.
    static inline std::atomic<int32_t> frames{0};

    CRunCore()
    {
        CRunCore::ResetFrameClock();
        if (Kind == 1)
            CRunCore::SetPreferredSlot(0);
    }
    void Initialize(CCoreThreadInterchangeData*) { Log(std::string("initialise ") + kName); }
    void HandleCommand(CCoreThreadInterchangeData*) {}
    void RunFrame()
    {
        // The increment comes first in the chain, so every frame is counted even when a later
        // condition fails. With quitAfterFrames at -1 the first comparison holds from frame 1, and
        // the second one then blocks the quit. With 20, the request is made from frame 20 on, and
        // later if graphics or audio has not yet run a frame; it repeats on each further frame, so
        // the final count may be above 20.
        if (++frames >= quitAfterFrames && quitAfterFrames >= 0 && CRunCore<N, 1>::frames > 0 &&
            CRunCore<N, 2>::frames > 0 && g_pBaseCore != nullptr)
            g_pBaseCore->RequestQuit();
    }
    void Shutdown() { Log(std::string("shutdown ") + kName); }

    static void RequestQuitLogged()
    {
        // Logged before the request is passed on. The core may shut down on its own thread at
        // once, and in the other order its "shutdown" could come before its "quit" in the list.
        Log(std::string("quit ") + kName);
        CRunCore::RequestQuit();
    }
    // Overwritten at each start, so after a run it holds what that run gave to this core.
    static inline S2CoreStartParams startParams;
    static CCoreThreadInterchangeData* CreateInitializeData(const S2CoreStartParams& params)
    {
        startParams = params;
        return new CCoreThreadInterchangeData();
    }
    static S2CoreHooks Hooks()
    {
        // Starts from the core's normal control table and replaces only the quit entry; the rest
        // goes to the real CCoreThread code.
        S2CoreThreadControl control = CRunCore::GetControl();
        control.RequestQuit = &RequestQuitLogged;
        return S2CoreHooks{control, &CreateInitializeData};
    }
};

using CFirstGame = CRunCore<1, 0>;
using CFirstGraphics = CRunCore<1, 1>;
using CFirstAudio = CRunCore<1, 2>;
using CSecondGraphics = CRunCore<2, 1>;

template <int N> S2ProgramSetup MakeSetup()
{
    S2ProgramSetup setup;
    setup.cores = S2CoreSet{CRunCore<N, 0>::Hooks(), CRunCore<N, 1>::Hooks(), CRunCore<N, 2>::Hooks()};
    return setup;
}

// The game starts in its data folder; a run ends by freeing the base directory,
// so each run is given it again.
void UseDataFolder()
{
    GetBaseDirectory() = maincoretest::GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
}

class HeadlessStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before wWinMain brings up SDL, which takes its video driver from this
        // variable. The dummy driver lets the window exist without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_startEvents.clear();
        UseDataFolder();
    }
    void TearDown() override { FreeBaseDirectory(); }
};
} // namespace

TEST_F(HeadlessStartTest, RunsTheCoresAndStopsThemInOrderWhenTheGameEnds)
{
    CFirstGame::quitAfterFrames = 20;
    EXPECT_EQ(wWinMain(C2String(u"win res=1280,720 nopause"), 1, MakeSetup<1>()), 0);

    // At least 20 and not exactly 20, since the game core also waits for the other two and runs on
    // until its stop takes effect.
    EXPECT_GE(CFirstGame::frames.load(), 20);
    EXPECT_GT(CFirstGraphics::frames.load(), 0);
    EXPECT_GT(CFirstAudio::frames.load(), 0);
    for (const char* core : {"game", "graphics", "audio"})
    {
        EXPECT_EQ(Count(std::string("initialise ") + core), 1) << core;
        EXPECT_EQ(Count(std::string("shutdown ") + core), 1) << core;
    }
    // The first stop frame asks graphics, game and audio to quit, in that order.
    // Each core shuts down on its own thread once it was asked: the graphics
    // core may be down before the audio core is asked.
    std::lock_guard<std::mutex> lock(g_mutex);
    // A core may be asked to quit more than once, so only the first three requests are compared.
    // The ASSERT_GE below keeps begin() + 3 inside the list.
    std::vector<std::string> quits;
    for (const std::string& e : g_startEvents)
        if (e.rfind("quit ", 0) == 0)
            quits.push_back(e);
    ASSERT_GE(quits.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(quits.begin(), quits.begin() + 3),
              (std::vector<std::string>{"quit graphics", "quit game", "quit audio"}));
    for (const char* core : {"game", "graphics", "audio"})
    {
        // Both searches return the first match, so comparing the iterators compares positions in
        // the list. A missing "quit" gives end() and fails the check; a missing "shutdown" would
        // pass here, but the counts above have already ruled it out.
        const auto quit = std::find(g_startEvents.begin(), g_startEvents.end(), std::string("quit ") + core);
        const auto shutdown = std::find(g_startEvents.begin(), g_startEvents.end(), std::string("shutdown ") + core);
        EXPECT_LT(quit, shutdown) << core;
    }
    EXPECT_EQ(g_pBaseCore, nullptr);
}

TEST_F(HeadlessStartTest, QuitSwitchEndsARunThatNothingElseEnds)
{
    // No core of this set has a frame limit, so the switch alone brings wWinMain back.
    EXPECT_EQ(wWinMain(C2String(u"quitafter=300"), 1, MakeSetup<2>()), 0);
    for (const char* core : {"game", "graphics", "audio"})
        EXPECT_EQ(Count(std::string("shutdown ") + core), 1) << core;
    EXPECT_GT(CSecondGraphics::frames.load(), 0);
}

namespace
{
int32_t g_firstStartCalls = 0;
bool g_firstStartHadWindowAndNoBaseCore = false;
// Links the two hooks below: RecordFirstStart sets it, and ReadDisplayOptions reports it as both
// the measured flag and VSync.
bool g_configured = false;

void RecordFirstStart(platform::Window* window)
{
    ++g_firstStartCalls;
    // The first start must come when the main window exists but the base core does not yet.
    g_firstStartHadWindowAndNoBaseCore = window != nullptr && window == g_pMainWindow && g_pBaseCore == nullptr;
    g_configured = true;
}

// Unmeasured settings until the first-start configuration has run.
S2DisplayOptions ReadDisplayOptions()
{
    S2DisplayOptions options;
    options.bHardwareMeasured = g_configured;
    options.bAffectGuiResolution = false;
    options.bVSync = g_configured;
    return options;
}
} // namespace

TEST_F(HeadlessStartTest, FirstStartConfiguresTheSettingsOnTheWindowAndTheCoresSeeTheResult)
{
    S2ProgramSetup setup = MakeSetup<3>();
    setup.ConfigureFirstStart = &RecordFirstStart;
    setup.ReadDisplayOptions = &ReadDisplayOptions;
    EXPECT_EQ(wWinMain(C2String(u"res=1280,720 quitafter=200"), 1, setup), 0);
    EXPECT_EQ(g_firstStartCalls, 1);
    EXPECT_TRUE(g_firstStartHadWindowAndNoBaseCore);
    const S2CoreStartParams& params = CRunCore<3, 1>::startParams;
    // VSync is false in the first read and true only after the configuration hook has run, so a
    // true value here can only come from a second read.
    EXPECT_TRUE(params.bVSync) << "the settings are read again after the configuration";
    EXPECT_EQ(params.nWidth, 1280);
    EXPECT_EQ(params.nHeight, 720);
    EXPECT_TRUE(params.bWindowed) << "without AffectGuiResolution the cores run windowed";
    EXPECT_TRUE(params.bWidescreen);

    // Measured settings skip it.
    UseDataFolder();
    // g_configured is still true from the first run, so the first read already says measured and
    // the call count stays at 1.
    setup = MakeSetup<4>();
    setup.ConfigureFirstStart = &RecordFirstStart;
    setup.ReadDisplayOptions = &ReadDisplayOptions;
    EXPECT_EQ(wWinMain(C2String(u"quitafter=100"), 1, setup), 0);
    EXPECT_EQ(g_firstStartCalls, 1);
}

namespace
{
int32_t g_measurements = 0;

// A machine of 2 processors, 300 MiB of video memory and score 25, measured on the program's window.
void MeasureSmallMachine(platform::Window* window, int32_t& processors, int32_t& videoMemoryMiB, int32_t& score)
{
    ++g_measurements;
    EXPECT_TRUE(window != nullptr && window == g_pMainWindow && g_pBaseCore == nullptr);
    // The three references arrive holding 4, 1024 and 500 and leave as 2, 300 and 25. The tests
    // look for the new values in the stored settings.
    EXPECT_EQ(processors, 4);
    EXPECT_EQ(videoMemoryMiB, 1024);
    EXPECT_EQ(score, 500);
    processors = 2;
    videoMemoryMiB = 300;
    score = 25;
}

// What the program reads of the stored settings (program/main.cpp reads the same).
S2DisplayOptions ReadStoredDisplayOptions()
{
    C2Options* options = C2Options::GetInstance();
    S2DisplayOptions display;
    display.nResolutionLevel = options->ResolutionLevel;
    display.bWindowedStyle = options->WindowedStyle;
    display.bAffectGuiResolution = options->AffectGuiResolution;
    display.bVSync = options->VSync;
    display.bHardwareMeasured = options->IsHardwareMeasured();
    return display;
}

// The sink is handed the command to keep, and nothing here would carry it out, so it is deleted at
// once.
void DropRenderCopy(CCoreThreadInterchangeData* command) { delete command; }
} // namespace

TEST_F(HeadlessStartTest, TheFirstStartStoresTheSettingsChosenFromTheMeasurementAndTheNextStartKeepsThem)
{
    TempFolder folder;
    // Gives the test a settings store inside the temporary folder. It is declared after the folder
    // and therefore destroyed before it.
    ScopedRegistryFile registry{folder};
    C2Options::SetRenderCommandSink(&DropRenderCopy);
    SetHardwareMeasurement(&MeasureSmallMachine);
    g_measurements = 0;
    // The setup is passed by value, so both starts use the same hooks with fresh core types, 5 and
    // then 6.
    const auto run = [](S2ProgramSetup setup) {
        setup.ConfigureFirstStart = &ConfigureFirstStart;
        setup.ReadDisplayOptions = &ReadStoredDisplayOptions;
        setup.DeleteOptions = &DeleteOptionsInstance;
        UseDataFolder();
        return wWinMain(C2String(u"quitafter=100"), 1, setup);
    };
    EXPECT_EQ(run(MakeSetup<5>()), 0);
    EXPECT_EQ(g_measurements, 1);
    {
        // A new object that loads from the store, so the checks below see what was written and not
        // what the run held in memory.
        C2Options stored;
        stored.Load();
        EXPECT_TRUE(stored.IsHardwareMeasured());
        EXPECT_EQ(stored.HL_CPUCores, 2);
        EXPECT_EQ(stored.HL_GPUMEMSize, 300);
        EXPECT_EQ(stored.HL_GPUPerformance, 25);
        EXPECT_EQ(stored.PhysicsDetail, 0) << "two processors";
        // The measured 300 MiB is under the 384 limit, which gives shadow detail 1.
        EXPECT_EQ(stored.ShadowDetail, 1) << "below 384 MiB";
        EXPECT_EQ(stored.TextureDetail, 0);
        EXPECT_EQ(stored.GrassBorder, 60) << "score 25 chose the low preset";
    }
    // The second start finds the measurement and measures nothing.
    EXPECT_EQ(run(MakeSetup<6>()), 0);
    // Still 1: the second start took the measured flag from the settings the first one stored.
    EXPECT_EQ(g_measurements, 1);
    // Both hooks are global and would otherwise stay in place for the tests that follow.
    SetHardwareMeasurement(nullptr);
    C2Options::SetRenderCommandSink(nullptr);
}

TEST_F(HeadlessStartTest, TheProgramsFirstStartWithoutADisplayMeasuresAndStoresNothing)
{
    TempFolder folder;
    ScopedRegistryFile registry{folder};
    C2Options::SetRenderCommandSink(&DropRenderCopy);
    SetHardwareMeasurement(&MeasureSmallMachine);
    g_measurements = 0;
    S2ProgramSetup setup = MakeSetup<7>();
    // The measuring function is installed as in the test above, but under the dummy driver this
    // variant must not call it, so the count stays 0.
    setup.ConfigureFirstStart = &ConfigureFirstStartOnDisplay; // what the program installs
    setup.ReadDisplayOptions = &ReadStoredDisplayOptions;
    setup.DeleteOptions = &DeleteOptionsInstance;
    UseDataFolder();
    EXPECT_EQ(wWinMain(C2String(u"quitafter=100"), 1, setup), 0);
    EXPECT_EQ(g_measurements, 0);
    C2Options stored;
    stored.Load();
    EXPECT_FALSE(stored.IsHardwareMeasured()) << "the next start on a display measures";
    SetHardwareMeasurement(nullptr);
    C2Options::SetRenderCommandSink(nullptr);
}

namespace
{
std::vector<int32_t> g_storedLevels;

void StoreResolutionLevel(int32_t level) { g_storedLevels.push_back(level); }

// The display lists only 1280 x 720.
std::vector<C2Size> OneListedMode() { return {C2Size(1280, 720)}; }

// A template parameter and not an argument, because the hook takes a function without parameters.
// Each value gives its own function to install.
template <bool AffectGui> S2DisplayOptions MeasuredDisplayOptions()
{
    S2DisplayOptions options;
    options.bHardwareMeasured = true;
    options.nResolutionLevel = kResolutionColumnCount - 1;
    options.bAffectGuiResolution = AffectGui;
    return options;
}
} // namespace

TEST_F(HeadlessStartTest, TheResolutionCheckStoresTheFoundLevelOnlyInFullScreen)
{
    int32_t row = 0, column = 0;
    FindResolution(C2Size(1280, 720), row, column);
    // A column equal to the count would lie outside the table, and the checks below use it as an
    // index.
    ASSERT_LT(column, kResolutionColumnCount);
    // Full screen: the largest level of the row is not listed; the check moves
    // to a listed mode and its column is stored.
    g_storedLevels.clear();
    S2ProgramSetup setup = MakeSetup<6>();
    setup.ReadDisplayOptions = &MeasuredDisplayOptions<true>;
    setup.options = MeasuredDisplayOptions<true>();
    setup.ListDisplayModes = &OneListedMode;
    setup.SetResolutionLevel = &StoreResolutionLevel;
    EXPECT_EQ(wWinMain(C2String(u"res=1280,720 quitafter=100"), 1, setup), 0);
    // Compares the whole list, so it checks both the stored level and that it was stored exactly
    // once.
    EXPECT_EQ(g_storedLevels, std::vector<int32_t>{column});
    const S2CoreStartParams& full = CRunCore<6, 1>::startParams;
    EXPECT_EQ(full.nWidth, 1280);
    EXPECT_EQ(full.nHeight, 720);
    EXPECT_TRUE(IsTableEntrySupported(row, column));

    // Windowed: the listed modes only mark the table; nothing is stored.
    g_storedLevels.clear();
    UseDataFolder();
    setup = MakeSetup<7>();
    setup.ReadDisplayOptions = &MeasuredDisplayOptions<false>;
    setup.options = MeasuredDisplayOptions<false>();
    setup.ListDisplayModes = &OneListedMode;
    setup.SetResolutionLevel = &StoreResolutionLevel;
    EXPECT_EQ(wWinMain(C2String(u"res=1600,900 quitafter=100"), 1, setup), 0);
    EXPECT_TRUE(g_storedLevels.empty());
    const S2CoreStartParams& windowed = CRunCore<7, 1>::startParams;
    EXPECT_TRUE(windowed.bWindowed);
    // 1600 x 900 is not among the listed modes, yet the windowed run keeps it; in full screen the
    // check would have moved to a listed mode.
    EXPECT_EQ(windowed.nWidth, 1600);
    EXPECT_TRUE(IsTableEntrySupported(row, column));
    // The last column of the same row stays unmarked, as the display lists only 1280 x 720.
    EXPECT_FALSE(IsTableEntrySupported(row, kResolutionColumnCount - 1));
}

TEST_F(HeadlessStartTest, AFolderWithoutTheGameDataEndsAtOnceWithAMessage)
{
    TempFolder empty;
    GetBaseDirectory() = empty.GamePath(u"");
    EXPECT_FALSE(HasGameData(GetBaseDirectory()));
    testing::internal::CaptureStderr();
    // The result 1 marks the failed start. The checks below show that it came before any core was
    // initialised and that no main window remains.
    EXPECT_EQ(wWinMain(C2String(u"quitafter=100"), 1, MakeSetup<5>()), 1);
    const std::string message = testing::internal::GetCapturedStderr();
    // The message has to name the folder that was searched, written as a path of the host system,
    // and one of the folders expected in it.
    EXPECT_NE(message.find(empty.Root().string()), std::string::npos) << message;
    EXPECT_NE(message.find("Cfg"), std::string::npos) << message;
    EXPECT_EQ(Count("initialise game"), 0);
    EXPECT_EQ(g_pMainWindow, nullptr);

    // One of the two folders is enough; letter case does not matter.
    empty.MakeFolder("strings");
    EXPECT_TRUE(HasGameData(GetBaseDirectory()));
    UseDataFolder();
    EXPECT_TRUE(HasGameData(GetBaseDirectory()));
}
