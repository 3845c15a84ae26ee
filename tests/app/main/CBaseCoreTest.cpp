/*
 * Drives the base core, which turns window messages and gamepad states into commands for the game,
 * graphics and audio cores and starts, pauses and stops those cores. Three fake cores are passed
 * in as function tables; control calls are logged as text in g_events and posted commands are kept
 * in g_posted. TakePosted flattens the commands to plain values, so a test can compare a whole
 * sequence, order included, with a table. Time comes from a stepped clock, and input goes in
 * through PostWindowMessage plus RunFrame, directly through TranslateMessage or PostPadState, or
 * through WndProc.
 */
#include "app/main/CBaseCore.h"
#include "foundation/ScaledCursorPos.h"

#include "app/core/CCTID_MC_GamepadStick.h"

#include "app/main/CPadState.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/InputCommands.h"
#include "app/main/MainWindow.h"
#include "app/core/MainWindowState.h"
#include "app/core/SCaptureBufferElement.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The values serve as template arguments of CFakeCore and as indexes into kCoreNames, so the order
// here and the order of the names must stay the same.
enum ECore
{
    kGame,
    kGraphics,
    kAudio
};
const char* const kCoreNames[] = {"game", "graphics", "audio"};

struct SPosted
{
    int32_t core;
    // Owns the command: clearing g_posted deletes what the base core posted.
    std::unique_ptr<CCoreThreadInterchangeData> command;
};
std::vector<SPosted> g_posted;
std::vector<std::string> g_events;

// A core as the base core sees it: its operations log what they were asked.
template <int Core> struct CFakeCore
{
    // Static because the hooks are plain function pointers without an object. Each core number
    // instantiates its own template, so the three cores do not share these values, but they
    // outlive a test and have to be reset.
    static inline bool initialized = false;
    static inline int32_t initializeType = 0;

    static void Log(const char* what) { g_events.push_back(std::string(what) + " " + kCoreNames[Core]); }
    static void SetInitializeData(CCoreThreadInterchangeData* data)
    {
        initializeType = data->GetType();
        Log("initialise");
        // The receiver owns the initialise data, so the fake keeps only its type and frees it.
        delete data;
    }
    static bool IsInitialized() { return initialized; }
    static void Start() { Log("start"); }
    static void Pause() { Log("pause"); }
    static void Resume() { Log("resume"); }
    static void RequestQuit() { Log("quit"); }
    static void PostCommand(CCoreThreadInterchangeData* command)
    {
        g_posted.push_back(SPosted{Core, std::unique_ptr<CCoreThreadInterchangeData>(command)});
    }
    static CCoreThreadInterchangeData* CreateInitializeData(const S2CoreStartParams&)
    {
        auto* data = new CCoreThreadInterchangeData();
        // A different type per core lets the first test see that each core was handed the data
        // made by its own hook.
        data->SetType(Core == kGame ? 2 : Core == kGraphics ? 3 : 7);
        return data;
    }
    static inline int32_t released = 0;
    static void ReleaseCaptureBuffer() { ++released; }
    // Bundles the static functions into the table the base core is built from; it has no other way
    // to reach the fakes.
    static S2CoreHooks Hooks()
    {
        S2CoreThreadControl control;
        control.SetInitializeData = &SetInitializeData;
        control.IsInitialized = &IsInitialized;
        control.Start = &Start;
        control.Pause = &Pause;
        control.Resume = &Resume;
        control.RequestQuit = &RequestQuit;
        control.PostCommand = &PostCommand;
        return S2CoreHooks{control, &CreateInitializeData, &ReleaseCaptureBuffer};
    }
};
using CGame = CFakeCore<kGame>;
using CGraphics = CFakeCore<kGraphics>;
using CAudio = CFakeCore<kAudio>;

platform::LRESULT TestProc(platform::Window* window, uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// What one posted command says, for comparing with a table.
struct SSeen
{
    int32_t core;
    int32_t type;
    float x = 0.0f, y = 0.0f;
    int32_t value = 0; // button, key code or wheel steps
    // Compares the floats exactly, which works because the expected coordinates are whole numbers.
    bool operator==(const SSeen&) const = default;
};

// GoogleTest uses this to print the commands when a comparison fails; without it the failure would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const SSeen& seen)
{
    return out << "{" << kCoreNames[seen.core] << " " << seen.type << " " << seen.x << "," << seen.y << " "
               << seen.value << "}";
}

// Returns the posted commands in posting order and empties the list, so each call sees only what
// came since the last one. The first cast that fits decides which fields are read, so a class
// derived from another one in the chain must be tested before its base. A command that fits none
// keeps its core and type, with zeros elsewhere.
std::vector<SSeen> TakePosted()
{
    std::vector<SSeen> seen;
    for (const SPosted& posted : g_posted)
    {
        SSeen s{posted.core, posted.command->GetType()};
        if (auto* state = dynamic_cast<CCTID_MouseStateParams*>(posted.command.get()))
        {
            s.x = state->x;
            s.y = state->y;
            // One bit per held button: left 1, middle 2, right 4, so left and right together would
            // read 5.
            s.value = (state->bLeft ? 1 : 0) | (state->bMiddle ? 2 : 0) | (state->bRight ? 4 : 0);
        }
        else if (auto* down = dynamic_cast<CCTID_WM_BUTTONDOWN*>(posted.command.get()))
            s = SSeen{posted.core, s.type, down->x, down->y, down->nButton};
        else if (auto* up = dynamic_cast<CCTID_WM_BUTTONUP*>(posted.command.get()))
            s = SSeen{posted.core, s.type, up->x, up->y, up->nButton};
        else if (auto* move = dynamic_cast<CCTID_WM_MOUSEMOVE*>(posted.command.get()))
            s = SSeen{posted.core, s.type, move->x, move->y, 0};
        else if (auto* wheel = dynamic_cast<CCTIDInt*>(posted.command.get()))
            s.value = wheel->nValue;
        else if (auto* click = dynamic_cast<CCTID_MouseDblClick*>(posted.command.get()))
            s.value = click->nButton;
        else if (auto* key = dynamic_cast<CCTIDWLParams*>(posted.command.get()))
            s.value = static_cast<int32_t>(key->wParam) | (key->lParam != 0 ? 0x10000 : 0);
        else if (auto* code = dynamic_cast<CCTID_WM_KEYDOWN*>(posted.command.get()))
            s.value = code->nKeyCode;
        else if (auto* codeUp = dynamic_cast<CCTID_WM_KEYUP*>(posted.command.get()))
            s.value = codeUp->nKeyCode;
        else if (auto* stick = dynamic_cast<CCTID_MC_GamepadStick*>(posted.command.get()))
        {
            int16_t stickX = 0;
            int16_t stickY = 0;
            stick->GetStick(stickX, stickY);
            s.x = stickX;
            s.y = stickY;
        }
        seen.push_back(s);
    }
    g_posted.clear();
    return seen;
}

class CBaseCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::WindowClass windowClass;
        windowClass.procedure = &TestProc;
        windowClass.className = u"BaseCoreTestClass";
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        window = platform::CreateWindow(u"BaseCoreTestClass", u"Test", platform::WS_POPUP, 0, 0, 1920, 1080);
        ASSERT_NE(window, nullptr);
        platform::ResetKeyState();
        platform::SetClockSource(&clock);
        g_posted.clear();
        g_events.clear();
        // These flags are static in the fakes, so a true left by an earlier test would make the
        // cores start too early here.
        CGame::initialized = CGraphics::initialized = CAudio::initialized = false;
    }
    void TearDown() override
    {
        // WndProc reaches the base core through this global, so it is cleared before the object is
        // freed. The switches below return to the values the tests start from: gamepad off, the
        // other three on.
        g_pBaseCore = nullptr;
        baseCore.reset();
        g_bGamepadEnabled.store(false);
        g_bWindowActive.store(true);
        g_bPauseOnDeactivation.store(true);
        g_bMinimizeOnDeactivation.store(true);
        g_posted.clear();
        platform::SetClockSource(nullptr);
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
        platform::UnregisterWindowClass(u"BaseCoreTestClass");
    }

    // The client area is 1920x1080 and the logical size 1280x720, so mouse positions shrink to two
    // thirds. Tests that need the gamepad must set its switch before this call.
    void CreateBaseCore()
    {
        S2CoreSet cores{CGame::Hooks(), CGraphics::Hooks(), CAudio::Hooks()};
        baseCore =
            std::make_unique<CBaseCore>(window, 1280, 720, false, true, 0, nullptr, false, C2Size(1920, 1080), cores);
    }

    // Takes client coordinates; SetCursorPos wants screen coordinates, hence the conversion.
    void PutCursorAt(int32_t x, int32_t y)
    {
        platform::Point point{x, y};
        platform::ClientToScreen(window, point);
        platform::SetCursorPos(point.x, point.y);
    }

    platform::Window* window = nullptr;
    platform::SteppedClock clock{5000000};
    std::unique_ptr<CBaseCore> baseCore;
};
} // namespace

// Construction alone hands out the initialise data, in the order game, graphics, audio. Starting
// waits for RunFrame to find all three initialised, and then goes graphics first.
TEST_F(CBaseCoreTest, HandsOverInitialiseCommandsAndStartsTheCoresOnceAllAreInitialised)
{
    CreateBaseCore();
    EXPECT_EQ(g_events, (std::vector<std::string>{"initialise game", "initialise graphics", "initialise audio"}));
    EXPECT_EQ(CGame::initializeType, 2);
    EXPECT_EQ(CGraphics::initializeType, 3);
    EXPECT_EQ(CAudio::initializeType, 7);
    g_events.clear();

    CGame::initialized = CGraphics::initialized = true;
    baseCore->RunFrame();
    EXPECT_TRUE(g_events.empty());
    CAudio::initialized = true;
    baseCore->RunFrame();
    // The second frame proves that the start happens once: the log still holds just three entries.
    baseCore->RunFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"start graphics", "start game", "start audio"}));
}

TEST_F(CBaseCoreTest, ClicksBecomeMouseStatesForBothCoresAndButtonsForGraphicsScaledToTheLogicalSize)
{
    CreateBaseCore();
    // The cursor and the position in the message agree here, so the mouse state and the button
    // command give the same point: 959 * 1280 / 1920 is 639.33 and arrives as 639, and 539 becomes
    // 359 in the same way.
    PutCursorAt(959, 539);
    const platform::LPARAM at = platform::MakeLParam(959, 539);
    struct Case
    {
        uint32_t down, up;
        uint64_t flag;
        int32_t button;
    };
    const Case cases[] = {
        {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, platform::MK_LBUTTON, 0},
        {platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP, platform::MK_MBUTTON, 1},
        {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP, platform::MK_RBUTTON, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // The held bits of the mouse state are not the button number: buttons 0, 1 and 2 read as
        // 1, 2 and 4.
        const int32_t held = c.button == 0 ? 1 : c.button == 1 ? 2 : 4;
        // The press goes through the queue and needs a frame to be handled, while the release
        // below is translated at once; both ways must give the same kind of sequence.
        baseCore->PostWindowMessage(c.down, c.flag, at);
        baseCore->RunFrame();
        EXPECT_EQ(TakePosted(), (std::vector<SSeen>{{kGame, 18, 639.0f, 359.0f, held},
                                                    {kGraphics, 18, 639.0f, 359.0f, held},
                                                    {kGraphics, 26, 639.0f, 359.0f, c.button}}));
        baseCore->TranslateMessage(c.up, 0, at);
        EXPECT_EQ(TakePosted(), (std::vector<SSeen>{{kGame, 18, 639.0f, 359.0f, 0},
                                                    {kGraphics, 18, 639.0f, 359.0f, 0},
                                                    {kGraphics, 27, 639.0f, 359.0f, c.button}}));
    }

    // The mouse state carries the cursor now, the move its own position.
    PutCursorAt(30, 60);
    baseCore->TranslateMessage(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(1919, 1079));
    EXPECT_EQ(TakePosted(), (std::vector<SSeen>{{kGame, 18, 20.0f, 40.0f, 0},
                                                {kGraphics, 18, 20.0f, 40.0f, 0},
                                                {kGraphics, 28, 1279.0f, 719.0f, 0}}));
}

// The free function takes no base core, so the logical size has to be stored where code outside
// the class can read it; creating the base core is enough to set it.
TEST_F(CBaseCoreTest, CursorReadsOutsideTheCommandsUseTheSameLogicalSize)
{
    CreateBaseCore();
    const C2Size size = GetCursorLogicalSize();
    EXPECT_EQ(size.cx, 1280);
    EXPECT_EQ(size.cy, 720);
}

TEST_F(CBaseCoreTest, WheelDoubleClicksKeysAndCharacters)
{
    CreateBaseCore();
    struct Case
    {
        uint32_t message;
        uint64_t wParam;
        std::vector<SSeen> expected;
    };
    // Windows carries the wheel delta in the high word of wParam. The cast to 16 bits keeps the
    // sign of a negative delta out of the upper bits: -120 becomes 0xFF88 before the shift.
    const auto wheel = [](int32_t delta) { return static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16; };
    // A full notch of 120 is one step. Half a notch gives 0 steps but is still sent to both cores.
    // Keys reach graphics twice, as 21 or 22 like the game core and once more as 29 or 30, and a
    // system key counts as an ordinary one. Characters go once to each of the two cores, and
    // WM_SIZE sends nothing.
    const Case cases[] = {
        {platform::WM_MOUSEWHEEL, wheel(120), {{kGame, 19, 0, 0, 1}, {kGraphics, 19, 0, 0, 1}}},
        {platform::WM_MOUSEWHEEL, wheel(-120), {{kGame, 19, 0, 0, -1}, {kGraphics, 19, 0, 0, -1}}},
        {platform::WM_MOUSEWHEEL, wheel(60), {{kGame, 19, 0, 0, 0}, {kGraphics, 19, 0, 0, 0}}},
        {platform::WM_LBUTTONDBLCLK, 0, {{kGame, 20, 0, 0, 0}, {kGraphics, 20, 0, 0, 0}}},
        {platform::WM_RBUTTONDBLCLK, 0, {{kGame, 20, 0, 0, 2}, {kGraphics, 20, 0, 0, 2}}},
        {platform::WM_MBUTTONDBLCLK, 0, {{kGame, 20, 0, 0, 1}, {kGraphics, 20, 0, 0, 1}}},
        {platform::WM_KEYDOWN, 'A', {{kGame, 21, 0, 0, 'A'}, {kGraphics, 21, 0, 0, 'A'}, {kGraphics, 29, 0, 0, 'A'}}},
        {platform::WM_SYSKEYUP, 'B', {{kGame, 22, 0, 0, 'B'}, {kGraphics, 22, 0, 0, 'B'}, {kGraphics, 30, 0, 0, 'B'}}},
        {platform::WM_CHAR, 'c', {{kGame, 23, 0, 0, 'c'}, {kGraphics, 23, 0, 0, 'c'}}},
        {platform::WM_SIZE, 0, {}},
    };
    for (const Case& c : cases)
    {
        baseCore->TranslateMessage(c.message, c.wParam, 0);
        EXPECT_EQ(TakePosted(), c.expected) << c.message << " " << c.wParam;
    }
}

TEST_F(CBaseCoreTest, ShiftWithNumericPadPlusAndMinusChangesTheSlotsWithinOneToFour)
{
    CreateBaseCore();
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    // Shift is read from the key state and not from the message, so it has to be held down there
    // first.
    platform::SetKeyDown(platform::VK_SHIFT, true);
    struct Case
    {
        int32_t before;
        uint32_t key;
        int32_t after;
    };
    // The first and third rows sit on the limits: 4 plus one stays 4 and 1 minus one stays 1. The
    // others show that a step inside the range is still taken.
    for (const Case& c : {Case{4, platform::VK_ADD, 4}, Case{3, platform::VK_ADD, 4}, Case{1, platform::VK_SUBTRACT, 1},
                          Case{2, platform::VK_SUBTRACT, 1}})
    {
        scheduler->SetThreadCount(c.before);
        baseCore->TranslateMessage(platform::WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(scheduler->GetThreadCount(), c.after) << c.before << " " << c.key;
    }
    platform::SetKeyDown(platform::VK_SHIFT, false);
    scheduler->SetThreadCount(2);
    baseCore->TranslateMessage(platform::WM_KEYDOWN, platform::VK_ADD, 0);
    EXPECT_EQ(scheduler->GetThreadCount(), 2) << "without Shift";
}

TEST_F(CBaseCoreTest, WithoutAClientAreaThereAreNoMouseCommands)
{
    // No window, so no client area to scale from (the back-end makes no empty windows).
    S2CoreSet cores{CGame::Hooks(), CGraphics::Hooks(), CAudio::Hooks()};
    baseCore = std::make_unique<CBaseCore>(nullptr, 1280, 720, false, true, 0, nullptr, false, C2Size(), cores);
    baseCore->TranslateMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    baseCore->TranslateMessage(platform::WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(TakePosted().empty());
}

// Once quit is requested, each frame asks all three cores to quit and resumes them for as long as
// one is still initialised. When none is, the frame asks once more without resuming, and the base
// core takes its own function out of the scheduler.
TEST_F(CBaseCoreTest, QuitStopsTheCoresInOrderAndLeavesTheSchedulerOnceNoneIsInitialised)
{
    CreateBaseCore();
    CGame::initialized = CGraphics::initialized = CAudio::initialized = true;
    // Gets the start out of the way, so the log that follows holds only what quitting does.
    baseCore->RunFrame();
    g_events.clear();

    baseCore->RequestQuit();
    baseCore->RunFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"quit graphics", "quit game", "quit audio", "resume graphics",
                                                  "resume game", "resume audio"}));
    EXPECT_FALSE(CThreadScheduler::GetInstance()->HasNoFunctions());
    g_events.clear();

    CGraphics::initialized = CGame::initialized = false;
    // Only audio is left, yet all three are asked again, so quit and resume requests must be
    // harmless for a core that has already ended.
    baseCore->RunFrame();
    EXPECT_EQ(g_events.size(), 6u) << "the audio core is still initialised";
    EXPECT_FALSE(CThreadScheduler::GetInstance()->HasNoFunctions());
    g_events.clear();

    CAudio::initialized = false;
    baseCore->RunFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"quit graphics", "quit game", "quit audio"}));
    EXPECT_TRUE(CThreadScheduler::GetInstance()->HasNoFunctions()) << "the base frame left last";
}

TEST_F(CBaseCoreTest, HoldingPadAPressesRepeatsAndLongPressesThenReleasesThePartnerFirst)
{
    // Must come before the base core is created, since that is when the pad state is made; with
    // the switch off GetPadState returns null.
    g_bGamepadEnabled.store(true);
    CreateBaseCore();
    ASSERT_NE(baseCore->GetPadState(), nullptr);
    platform::PadState released;
    platform::PadState pressed;
    pressed.packetNumber = 1;
    pressed.gamepad.buttons = platform::kPadA;
    const int32_t repeat = 0x10000; // a non-zero lParam: the repeat bit
    // One pad press is three commands: 24 to both cores, then 31 to graphics. Only the 24s carry
    // the repeat bit; the 31 always has the bare code.
    const auto press = [](int32_t code, int32_t extra = 0) {
        return std::vector<SSeen>{
            {kGame, 24, 0, 0, code | extra}, {kGraphics, 24, 0, 0, code | extra}, {kGraphics, 31, 0, 0, code}};
    };
    const auto release = [](int32_t code) {
        return std::vector<SSeen>{{kGame, 25, 0, 0, code}, {kGraphics, 25, 0, 0, code}, {kGraphics, 32, 0, 0, code}};
    };

    EXPECT_TRUE(baseCore->PostPadState(0, released, pressed));
    std::vector<SSeen> seen = TakePosted();
    // Three commands for the button and one for the stick, although the stick did not move.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::vector<SSeen>(seen.begin(), seen.begin() + 3), press(CPadState::kA));
    EXPECT_EQ(seen[3].type, 125) << "the stick goes to the game core on every change";

    struct Step
    {
        int32_t advanceMs;
        std::vector<SSeen> expected;
    };
    // Held time after each step is 500, 501, 751, 752, 1000 and 1001 ms, so the limits of 500, 250
    // and 1000 must be exceeded, not just reached. The last step sends the long press alone, since
    // only 249 ms have passed since the repeat at 752.
    const Step steps[] = {
        {500, {}},                         // 500 ms held: not yet
        {1, press(CPadState::kA, repeat)}, // 501: first repeat
        {250, {}},                         // 250 since the repeat: not yet
        {1, press(CPadState::kA, repeat)}, // 252: the next one
        {248, {}},                         // 1000 held
        {1, press(CPadState::kAHeld)},     // 1001: the long press as well
    };
    for (const Step& step : steps)
    {
        clock.AdvanceMilliseconds(step.advanceMs);
        baseCore->RunFrame();
        EXPECT_EQ(TakePosted(), step.expected) << step.advanceMs;
    }

    platform::PadState after = released;
    after.packetNumber = 2;
    // Letting go ends the long press code before the button itself: two releases of three commands
    // each, plus the stick, make 7.
    baseCore->PostPadState(0, pressed, after);
    seen = TakePosted();
    std::vector<SSeen> expected = release(CPadState::kAHeld);
    const std::vector<SSeen> then = release(CPadState::kA);
    expected.insert(expected.end(), then.begin(), then.end());
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(std::vector<SSeen>(seen.begin(), seen.begin() + 6), expected);
}

TEST_F(CBaseCoreTest, ReleasingStartPressesEscapeFirst)
{
    g_bGamepadEnabled.store(true);
    CreateBaseCore();
    baseCore->GetPadState()->PressButton(platform::kPadStart);
    // Throws away the commands of the press, so that only the release is compared.
    TakePosted();
    baseCore->GetPadState()->ReleaseButton(platform::kPadStart);
    // Letting go of Start sends an Escape key-down to both cores, in the same three commands as a
    // keyboard key, before its own release. No Escape key-up follows, so a receiver must not wait
    // for one.
    EXPECT_EQ(TakePosted(), (std::vector<SSeen>{{kGame, 21, 0, 0, static_cast<int32_t>(platform::VK_ESCAPE)},
                                                {kGraphics, 21, 0, 0, static_cast<int32_t>(platform::VK_ESCAPE)},
                                                {kGraphics, 29, 0, 0, static_cast<int32_t>(platform::VK_ESCAPE)},
                                                {kGame, 25, 0, 0, CPadState::kStart},
                                                {kGraphics, 25, 0, 0, CPadState::kStart},
                                                {kGraphics, 32, 0, 0, CPadState::kStart}}));
}

TEST_F(CBaseCoreTest, WithoutTheGamepadSwitchPadStatesAreRefused)
{
    CreateBaseCore();
    EXPECT_EQ(baseCore->GetPadState(), nullptr);
    EXPECT_FALSE(baseCore->PostPadState(0, platform::PadState(), platform::PadState()));
}

TEST_F(CBaseCoreTest, ActivationMessagesPauseAndResumeTheCoresByTheSwitches)
{
    CreateBaseCore();
    // WndProc works on these globals. TearDown clears g_pBaseCore, but g_pMainWindow is cleared
    // only at the end of this test.
    g_pBaseCore = baseCore.get();
    g_pMainWindow = window;
    g_events.clear();
    struct Case
    {
        bool pauseSwitch, minimizeSwitch;
        std::vector<std::string> onDeactivation;
        bool minimized;
    };
    const std::vector<std::string> paused{"pause game", "pause graphics", "pause audio"};
    const Case cases[] = {
        {true, true, paused, true},   // no switch
        {true, false, paused, false}, // "nopause"
        {false, false, {}, false},    // "nominimize"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pauseSwitch + 2 * c.minimizeSwitch);
        // The first row leaves the window minimized, and without the restore the second would find
        // it so.
        platform::ShowWindow(window, platform::SW_RESTORE);
        g_bPauseOnDeactivation.store(c.pauseSwitch);
        g_bMinimizeOnDeactivation.store(c.minimizeSwitch);
        WndProc(window, platform::WM_ACTIVATE, platform::WA_INACTIVE, 0);
        WndProc(window, platform::WM_ACTIVATEAPP, 0, 0);
        EXPECT_FALSE(g_bWindowActive.load());
        // Both WM_ACTIVATE and WM_ACTIVATEAPP pause the cores on deactivation, so the list is
        // expected twice, and pausing a paused core has to be allowed.
        std::vector<std::string> twice = c.onDeactivation;
        twice.insert(twice.end(), c.onDeactivation.begin(), c.onDeactivation.end());
        EXPECT_EQ(g_events, twice);
        EXPECT_EQ(platform::IsIconic(window), c.minimized);
        g_events.clear();

        // A click activation changes nothing, and focus does not resume an inactive window.
        WndProc(window, platform::WM_ACTIVATE, platform::WA_CLICKACTIVE, 0);
        WndProc(window, platform::WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(g_events.empty());
        // Two messages, but a single round of resumes. It comes in the third row as well, where
        // nothing was paused.
        WndProc(window, platform::WM_ACTIVATE, platform::WA_ACTIVE, 0);
        WndProc(window, platform::WM_SETFOCUS, 0, 0);
        EXPECT_EQ(g_events, (std::vector<std::string>{"resume game", "resume graphics", "resume audio"}));
        g_events.clear();
    }

    // Every other message is queued for the base core.
    WndProc(window, platform::WM_CHAR, 'x', 0);
    baseCore->RunFrame();
    EXPECT_EQ(TakePosted(), (std::vector<SSeen>{{kGame, 23, 0, 0, 'x'}, {kGraphics, 23, 0, 0, 'x'}}));
    g_pMainWindow = nullptr;
}

TEST_F(CBaseCoreTest, CaptureBuffersGoBackRewoundAndFreeUpToTheFirstNull)
{
    CreateBaseCore();
    SCaptureBufferElement buffers[3];
    for (SCaptureBufferElement& buffer : buffers)
    {
        buffer.archive.WriteInt32(7);
        buffer.bInUse = true;
    }
    // A static that SetUp does not reset, so it is cleared here before counting.
    CGraphics::released = 0;
    baseCore->AddCaptureBuffer(&buffers[0]);
    baseCore->AddCaptureBuffer(&buffers[1]);
    // The null ends the processing of the list: the two buffers before it are given back, and the
    // third keeps its in-use flag.
    baseCore->AddCaptureBuffer(nullptr);
    baseCore->AddCaptureBuffer(&buffers[2]);
    baseCore->RunFrame();
    EXPECT_EQ(CGraphics::released, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(buffers[i].bInUse);
        // The archive was written to and must come back in reading mode at its start; reading 7
        // again shows that the contents survived.
        EXPECT_FALSE(buffers[i].archive.IsStoring());
        int32_t value = 0;
        buffers[i].archive.ReadInt32(value);
        EXPECT_EQ(value, 7);
    }
    EXPECT_TRUE(buffers[2].bInUse) << "after the null: dropped with the list";
    // The list was emptied by the first frame, so nothing is given back twice.
    baseCore->RunFrame();
    EXPECT_EQ(CGraphics::released, 2);
}

TEST_F(CBaseCoreTest, PadButtonsTriggersAndSticksBecomePadKeysInTheirOrder)
{
    g_bGamepadEnabled.store(true);
    CreateBaseCore();
    // These helpers build the expected sequences. The stick command goes to the game core alone
    // and carries the left stick only.
    const auto press = [](int32_t code) {
        return std::vector<SSeen>{{kGame, 24, 0, 0, code}, {kGraphics, 24, 0, 0, code}, {kGraphics, 31, 0, 0, code}};
    };
    const auto release = [](int32_t code) {
        return std::vector<SSeen>{{kGame, 25, 0, 0, code}, {kGraphics, 25, 0, 0, code}, {kGraphics, 32, 0, 0, code}};
    };
    const auto stick = [](float x, float y) { return std::vector<SSeen>{{kGame, 125, x, y, 0}}; };
    const auto join = [](std::initializer_list<std::vector<SSeen>> parts) {
        std::vector<SSeen> all;
        for (const std::vector<SSeen>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Fourteen buttons in one state, so that the order of the presses becomes visible; the last
    // row expects them in a fixed order that differs from the one written here.
    const uint16_t allButtons = platform::kPadDpadUp | platform::kPadDpadDown | platform::kPadDpadLeft |
                                platform::kPadDpadRight | platform::kPadStart | platform::kPadBack |
                                platform::kPadLeftThumb | platform::kPadRightThumb | platform::kPadLeftShoulder |
                                platform::kPadRightShoulder | platform::kPadA | platform::kPadB | platform::kPadX |
                                platform::kPadY;
    struct Step
    {
        const char* what;
        platform::GamepadState state;
        std::vector<SSeen> expected;
    };
    // Triggers count as pressed from 1 and are released at 0. The dead zone works per axis: 7999
    // becomes 0 while -8000 passes unchanged. A stick direction needs more than 30000, so 30001
    // presses and 30000 releases. Button and trigger commands come before the stick command, stick
    // directions after it.
    const Step steps[] = {
        {"left trigger", {0, 1, 0}, join({press(CPadState::kLeftTrigger), stick(0, 0)})},
        {"right trigger too", {0, 1, 200}, join({press(CPadState::kRightTrigger), stick(0, 0)})},
        {"both let go", {}, join({release(CPadState::kLeftTrigger), release(CPadState::kRightTrigger), stick(0, 0)})},
        {"left stick inside the dead zone on x", {0, 0, 0, 7999, -8000}, stick(0, -8000)},
        {"left stick past the threshold", {0, 0, 0, 30001, -8000},
         join({stick(30001, -8000), press(CPadState::kLeftStickRight)})},
        {"exactly at the threshold is back", {0, 0, 0, 30000, 0},
         join({stick(30000, 0), release(CPadState::kLeftStickRight)})},
        {"right stick left and up", {0, 0, 0, 0, 0, -30001, 30001},
         join({stick(0, 0), press(CPadState::kRightStickLeft), press(CPadState::kRightStickUp)})},
        {"right stick across to the right", {0, 0, 0, 0, 0, 30001, 30001},
         join({stick(0, 0), release(CPadState::kRightStickLeft), press(CPadState::kRightStickRight)})},
        {"every button at once", {allButtons, 0, 0, 0, 0, 30001, 30001},
         join({press(CPadState::kDpadLeft), press(CPadState::kDpadRight), press(CPadState::kDpadUp),
               press(CPadState::kDpadDown), press(CPadState::kA), press(CPadState::kB), press(CPadState::kX),
               press(CPadState::kY), press(CPadState::kStart), press(CPadState::kBack), press(CPadState::kRightThumb),
               press(CPadState::kLeftThumb), press(CPadState::kRightShoulder), press(CPadState::kLeftShoulder),
               stick(0, 0)})},
    };
    // Each step is compared with the one before it, so the rows depend on their order. In the last
    // row the right stick is unchanged and sends no direction again.
    platform::PadState previous;
    for (const Step& step : steps)
    {
        platform::PadState current;
        current.packetNumber = previous.packetNumber + 1;
        current.gamepad = step.state;
        EXPECT_TRUE(baseCore->PostPadState(2, previous, current));
        EXPECT_EQ(TakePosted(), step.expected) << step.what;
        previous = current;
    }
    // What was let go along the way must read as not pressed, while the right stick and the
    // buttons of the last row are still held.
    for (int32_t code : {CPadState::kLeftTrigger, CPadState::kLeftStickRight, CPadState::kRightStickLeft})
        EXPECT_FALSE(baseCore->GetPadState()->IsPressed(code)) << code;
    for (int32_t code : {CPadState::kRightStickRight, CPadState::kRightStickUp, CPadState::kA, CPadState::kLeftThumb})
        EXPECT_TRUE(baseCore->GetPadState()->IsPressed(code)) << code;

    // A bit that is no button has no code, and the code for none sends nothing.
    baseCore->GetPadState()->PressButton(0x0400);
    baseCore->GetPadState()->ReleaseButton(0x0400);
    EXPECT_TRUE(TakePosted().empty());
}

// With no base core, WM_DESTROY and WM_QUIT get default handling and the call returns. With one,
// the same messages end the process with exit code 0, so code after that WndProc call does not
// run.
TEST_F(CBaseCoreTest, ClosingTheWindowEndsTheProcessAtOnceOnlyWhenTheBaseCoreExists)
{
    g_pBaseCore = nullptr;
    for (uint32_t message : {platform::WM_DESTROY, platform::WM_QUIT})
        WndProc(window, message, 0, 0); // default handling: the process goes on
    CreateBaseCore();
    g_pBaseCore = baseCore.get();
    // In this style GoogleTest starts the test program anew for each death test and runs this test
    // again up to the statement, which avoids forking while other threads run. The exit happens in
    // that child, so the parent can go on to the second check with the same window.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WndProc(window, platform::WM_DESTROY, 0, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(WndProc(window, platform::WM_QUIT, 0, 0), ::testing::ExitedWithCode(0), "");
}
