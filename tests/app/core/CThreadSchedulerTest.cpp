#include "app/core/CThreadScheduler.h"

#include "app/core/MainWindowState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "tests/foundation/TempFolder.h"
#include "tests/platform/CursorBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
void GameTick() {}
void GraphicsTick() {}
void AudioTick() {}
void BaseFrame() {}

using Tables = std::vector<std::vector<ThreadFunction>>;

// The tables one pass builds, from the pass list and the placement rule.
Tables Distribute(const A2Array<ThreadFunction>& functions, const A2Array<int32_t>& slots, int32_t slotsInUse,
                  int32_t createdSlots)
{
    A2Array<S2SortedThreadFunction> list;
    CThreadScheduler::BuildPassList(functions, slots, slotsInUse, list);
    const int32_t slotCount = std::max(std::min(createdSlots, slotsInUse), 1);
    Tables tables(CThreadScheduler::kTableCount);
    for (int32_t j = 0; j < list.GetCount(); ++j)
        tables[CThreadScheduler::GetTargetSlot(list[j], j, slotCount, createdSlots)].push_back(list[j].function);
    while (!tables.empty() && tables.back().empty())
        tables.pop_back();
    return tables;
}
} // namespace

TEST(CThreadScheduler, SystemFunctionsSpreadOverOneToFiveSlots)
{
    // Registered as the entry point and the base core do: game, graphics (pinned to
    // the main thread), audio, base frame.
    A2Array<ThreadFunction> functions;
    A2Array<int32_t> slots;
    for (auto [function, slot] :
         {std::pair<ThreadFunction, int32_t>{GameTick, -1}, {GraphicsTick, 0}, {AudioTick, -1}, {BaseFrame, -1}})
    {
        functions.Add(function);
        slots.Add(slot);
    }
    struct Case
    {
        int32_t slots;
        Tables expected;
    };
    const Case cases[] = {
        {1, {{GraphicsTick, GameTick, AudioTick, BaseFrame}}},
        {2, {{GraphicsTick, AudioTick}, {GameTick, BaseFrame}}},
        {3, {{GraphicsTick, BaseFrame}, {GameTick}, {AudioTick}}},
        {4, {{GraphicsTick}, {GameTick}, {AudioTick}, {BaseFrame}}},
        {5, {{GraphicsTick}, {GameTick}, {AudioTick}, {BaseFrame}}}, // slot 4 idle
    };
    for (const Case& c : cases)
        EXPECT_EQ(Distribute(functions, slots, c.slots, 5), c.expected) << c.slots << " slots";
    // Slots in use above the slots created leave the created count in charge.
    EXPECT_EQ(Distribute(functions, slots, 4, 2), (Tables{{GraphicsTick, AudioTick}, {GameTick, BaseFrame}}));
}

TEST(CThreadScheduler, PinnedFunctionsKeepTheirSlotOthersGoByPosition)
{
    void (*const a)() = GameTick;
    void (*const b)() = AudioTick;
    void (*const c)() = GraphicsTick;
    A2Array<ThreadFunction> functions;
    A2Array<int32_t> slots;
    functions.Add(a), slots.Add(3); // pinned beyond the slots in use
    functions.Add(b), slots.Add(-1);
    functions.Add(c), slots.Add(0);

    A2Array<S2SortedThreadFunction> list;
    CThreadScheduler::BuildPassList(functions, slots, 2, list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], (S2SortedThreadFunction{c, 0}));
    EXPECT_EQ(list[1], (S2SortedThreadFunction{a, 3}));
    EXPECT_EQ(list[2], (S2SortedThreadFunction{b, -1}));

    // Slot 3 still has its worker when five were created.
    EXPECT_EQ(Distribute(functions, slots, 2, 5), (Tables{{c, b}, {}, {}, {a}}));
    // A slot with no runner would never run the function: it goes by position instead.
    EXPECT_EQ(Distribute(functions, slots, 2, 2), (Tables{{c, b}, {a}}));
    EXPECT_EQ(CThreadScheduler::GetTargetSlot(S2SortedThreadFunction{a, 9}, 5, 3, 5), 2);
}

namespace
{
std::thread::id g_mainThread;
std::atomic<int> g_pinnedRuns{0};
std::atomic<int> g_freeRuns{0};
std::atomic<bool> g_pinnedOffMain{false};
std::vector<uint32_t> g_windowMessages;

void PinnedToMain()
{
    if (std::this_thread::get_id() != g_mainThread)
        g_pinnedOffMain = true;
    if (++g_pinnedRuns == 30)
        CThreadScheduler::GetInstance()->Unregister(PinnedToMain);
}

void RunsAnywhere()
{
    const int runs = ++g_freeRuns;
    if (runs == 1)
    {
        // From whatever slot this runs on: applied by the main loop.
        CThreadScheduler::GetInstance()->SetCursor(5, false);
        CThreadScheduler::GetInstance()->QueueCursorPos(platform::Point{12, 34});
    }
    if (runs == 30)
        CThreadScheduler::GetInstance()->Unregister(RunsAnywhere);
}

platform::LRESULT RecordingProc(platform::Window* window, uint32_t message, platform::WPARAM wParam,
                                platform::LPARAM lParam)
{
    g_windowMessages.push_back(message);
    return platform::DefWindowProc(window, message, wParam, lParam);
}

bool AcceptNothing(int32_t, const platform::PadState&, const platform::PadState&)
{
    return true;
}

class CThreadSchedulerRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A data folder with some of the cursors, in another letter case than the
        // code asks for; a fresh one for each test, whatever else runs beside it.
        const std::vector<uint8_t> bytes = cursorbytes::SmallCursor();
        for (const char* name : {"idle.cur", "LOADING.cur", "attack.cur"})
            folder.WriteFile(std::string("ui/cursors/") + name, std::string(bytes.begin(), bytes.end()));
        platform::SetWorkingDirectory(platform::Utf8ToUtf16(folder.Root().string()));
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    }

    void TearDown() override
    {
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
        platform::SetWorkingDirectory(platform::GetProcessDirectory());
    }

    TempFolder folder;
};
} // namespace

TEST_F(CThreadSchedulerRunTest, ConstructionLoadsCursorsAndSlots)
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    EXPECT_EQ(scheduler, CThreadScheduler::GetInstance());
    EXPECT_EQ(scheduler->GetCreatedSlotCount(), std::min(platform::GetProcessorCount(), 5));
    EXPECT_EQ(scheduler->GetThreadCount(), scheduler->GetCreatedSlotCount());
    EXPECT_EQ(scheduler->GetCursorHandle(0), nullptr);
    EXPECT_NE(scheduler->GetCursorHandle(1), nullptr);
    EXPECT_NE(scheduler->GetCursorHandle(2), nullptr);
    EXPECT_EQ(scheduler->GetCursorHandle(3), nullptr) << "missing file";
    EXPECT_EQ(scheduler->GetCurrentCursor(), scheduler->GetCursorHandle(2)) << "starts with the loading cursor";
    EXPECT_EQ(platform::GetCursor(), scheduler->GetCursorHandle(2));

    scheduler->SetCursor(5, true);
    EXPECT_EQ(scheduler->GetCurrentCursor(), scheduler->GetCursorHandle(5));
    EXPECT_EQ(platform::GetCursor(), scheduler->GetCursorHandle(5));
    scheduler->SetCursor(20, true); // outside the table: ignored
    EXPECT_EQ(scheduler->GetCurrentCursor(), scheduler->GetCursorHandle(5));

    EXPECT_TRUE(scheduler->HasNoFunctions());
    scheduler->Register(GameTick, -1);
    scheduler->Register(GameTick, 0); // already there: keeps its first slot
    EXPECT_FALSE(scheduler->HasNoFunctions());
    scheduler->Unregister(AudioTick); // not registered: nothing
    EXPECT_FALSE(scheduler->HasNoFunctions());
    scheduler->Unregister(GameTick);
    EXPECT_TRUE(scheduler->HasNoFunctions());
}

TEST_F(CThreadSchedulerRunTest, RunPumpsMessagesAppliesRequestsAndStopsWhenTheLastFunctionLeaves)
{
    platform::WindowClass windowClass;
    windowClass.procedure = RecordingProc;
    windowClass.className = u"SchedulerTest";
    ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
    platform::Window* window = platform::CreateWindow(u"SchedulerTest", u"", platform::WS_POPUP, 0, 0, 320, 200);
    ASSERT_NE(window, nullptr);
    g_windowMessages.clear();
    platform::PostMessage(window, platform::WM_USER + 7, 0, 0);

    g_mainThread = std::this_thread::get_id();
    g_pinnedRuns = 0;
    g_freeRuns = 0;
    g_pinnedOffMain = false;
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    scheduler->SetPadStateReceiver(AcceptNothing);
    scheduler->Register(RunsAnywhere, -1);
    scheduler->Register(PinnedToMain, 0);
    scheduler->Run();

    EXPECT_GE(g_pinnedRuns.load(), 30);
    EXPECT_GE(g_freeRuns.load(), 30);
    EXPECT_FALSE(g_pinnedOffMain.load()) << "slot 0 is the main thread";
    EXPECT_TRUE(scheduler->HasNoFunctions());
    EXPECT_EQ(scheduler->GetCurrentCursor(), scheduler->GetCursorHandle(5));
    platform::Point cursor;
    platform::GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 12);
    EXPECT_EQ(cursor.y, 34);
    ASSERT_FALSE(g_windowMessages.empty());
    EXPECT_EQ(g_windowMessages[0], platform::WM_USER + 7);
    platform::UnregisterWindowClass(u"SchedulerTest");
}

namespace
{
// A function that moves between the main thread and worker 1 while the worker
// is still inside it: the slots in use go from two to one as soon as the
// worker has entered it, and back once the main thread has run it.
constexpr int kMoves = 5;
std::atomic<int> g_inside{0};
std::atomic<bool> g_overlapped{false};
std::atomic<bool> g_workerInside{false};
std::atomic<int> g_mainRuns{0};
std::atomic<int> g_workerRuns{0};
std::atomic<int> g_moves{0};
int g_plainRuns = 0; // no lock of its own: only the hand-over orders it

void MovesBetweenSlots()
{
    if (g_inside.fetch_add(1) != 0)
        g_overlapped = true;
    ++g_plainRuns;
    if (std::this_thread::get_id() == g_mainThread)
    {
        ++g_mainRuns;
    }
    else
    {
        ++g_workerRuns;
        g_workerInside = true;
        platform::Sleep(20); // many passes of the main thread
        g_workerInside = false;
    }
    g_inside.fetch_sub(1);
}

// Pinned to the main thread, one call per pass.
void ShiftSlots()
{
    static int32_t seen = 0; // runs of the side that has the function now, when it got it
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    if (scheduler->GetThreadCount() == 2)
    {
        if (g_workerRuns > seen && g_workerInside)
        {
            seen = g_mainRuns;
            scheduler->SetThreadCount(1); // the next pass lists it for the main thread
        }
    }
    else if (g_mainRuns > seen)
    {
        if (++g_moves == kMoves)
        {
            scheduler->Unregister(MovesBetweenSlots);
            scheduler->Unregister(ShiftSlots);
            return;
        }
        seen = g_workerRuns;
        scheduler->SetThreadCount(2);
    }
}
} // namespace

TEST_F(CThreadSchedulerRunTest, AFunctionMovedToAnotherSlotNeverRunsTwiceAtOnce)
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    if (scheduler->GetCreatedSlotCount() < 2)
        GTEST_SKIP() << "one processor: every function runs on the main thread";
    g_mainThread = std::this_thread::get_id();
    scheduler->SetThreadCount(2);
    scheduler->Register(ShiftSlots, 0);
    scheduler->Register(MovesBetweenSlots, -1);
    scheduler->Run();

    EXPECT_FALSE(g_overlapped.load()) << "the main thread ran it while the worker was still inside";
    EXPECT_EQ(g_moves.load(), kMoves);
    EXPECT_GE(g_workerRuns.load(), kMoves);
    EXPECT_EQ(g_plainRuns, g_mainRuns.load() + g_workerRuns.load());
}

namespace
{
struct PadScript
{
    bool connected[platform::kPadCount] = {};
    platform::PadState states[platform::kPadCount];
};
PadScript g_pads;
std::vector<std::pair<int32_t, uint32_t>> g_delivered; // pad, new packet number
int g_refusals = 0;

bool ScriptedPad(int32_t pad, platform::PadState& state)
{
    if (!g_pads.connected[pad])
        return false;
    state = g_pads.states[pad];
    return true;
}

bool RecordPad(int32_t pad, const platform::PadState& previous, const platform::PadState& current)
{
    if (g_refusals > 0)
    {
        --g_refusals;
        return false;
    }
    EXPECT_NE(previous.packetNumber, current.packetNumber);
    g_delivered.emplace_back(pad, current.packetNumber);
    return true;
}
} // namespace

TEST_F(CThreadSchedulerRunTest, PadsAreStoredSilentlyFirstAndOnlyChangesAreHandedOn)
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    scheduler->SetPadReader(ScriptedPad);
    scheduler->SetPadStateReceiver(RecordPad);
    g_bGamepadEnabled = true;
    g_delivered.clear();

    g_pads.connected[1] = true;
    g_pads.states[1].packetNumber = 5;
    scheduler->PumpMessages(); // first read: stored, not reported
    EXPECT_TRUE(g_delivered.empty());
    scheduler->PumpMessages(); // unchanged
    EXPECT_TRUE(g_delivered.empty());
    g_pads.states[1].packetNumber = 6;
    g_refusals = 2; // accepted on the third try
    scheduler->PumpMessages();
    EXPECT_EQ(g_delivered, (std::vector<std::pair<int32_t, uint32_t>>{{1, 6}}));

    g_bWindowActive = false; // an inactive window does not poll
    g_pads.states[1].packetNumber = 7;
    scheduler->PumpMessages();
    EXPECT_EQ(g_delivered.size(), 1u);
    g_bWindowActive = true;
    g_pads.connected[1] = false; // a failed read keeps the stored state
    scheduler->PumpMessages();
    g_pads.connected[1] = true;
    scheduler->PumpMessages();
    EXPECT_EQ(g_delivered, (std::vector<std::pair<int32_t, uint32_t>>{{1, 6}, {1, 7}}));
    g_bGamepadEnabled = false;
}
