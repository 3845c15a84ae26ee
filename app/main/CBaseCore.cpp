/*
 * Runs once per scheduler frame: it starts the game, graphics and audio cores once all three are
 * initialized, turns queued window messages into core commands, counts frames and winds the cores
 * down after a quit request. Window messages and the quit request are only recorded when they come
 * in, and the next frame acts on them; pause requests and pad states are passed on at once. The
 * scheduler knows static callbacks only, so these reach the object through one file-wide pointer,
 * which has to be set before the callbacks are registered. Values shared between threads, such as
 * the camera, the frame rate and the quit flag, each have a lock of their own.
 */
#include "app/main/CBaseCore.h"
#include "app/main/C2LoadingScreen.h"

#include "app/main/CPadState.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/InputCommands.h"
#include "app/core/LockedValue.h"
#include "app/core/MainWindowState.h"
#include "app/core/SCaptureBufferElement.h"
#include "foundation/ScaledCursorPos.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "render/device/RenderCoreSettings.h"
#include "render/environment/TerrainPreparation.h"

#include <algorithm>
#include <cmath>

namespace
{
// The base core whose frame the scheduler runs.
CBaseCore* s_pFrameCore = nullptr;

bool IsKeyDown(uint32_t virtualKey)
{
    // The high bit means the key is down, while the low bit only tells the toggle state. A value
    // of 0x0001 therefore gives false and 0x8000 gives true.
    return (static_cast<uint16_t>(platform::GetKeyState(virtualKey)) & 0x8000u) != 0;
}

// The key states are read when an object is constructed, so one object is a snapshot that several
// commands can share.
struct SModifiers
{
    bool bShift = IsKeyDown(platform::VK_SHIFT);
    bool bCtrl = IsKeyDown(platform::VK_CONTROL);
    bool bAlt = IsKeyDown(platform::VK_MENU);
};

float TruncateToFloat(float value)
{
    // Kept within int32 before the conversion; positions never come near it.
    const float clamped = std::clamp(value, -2147483520.0f, 2147483520.0f);
    // The cast drops the fraction toward zero: 151.5 becomes 151 and -0.5 becomes 0. Converting a
    // float outside the int32 range is undefined, and the upper bound is the largest float below
    // 2^31.
    return static_cast<float>(static_cast<int32_t>(clamped));
}
} // namespace

CBaseCore::CBaseCore(platform::Window* window, int32_t width, int32_t height, bool windowed, bool widescreen,
                     uint64_t deviceValue, const C2String* commandLine, bool vsync, const C2Size& desktopSize,
                     const S2CoreSet& cores)
    : m_pWindow(window), m_nWidth(width), m_nHeight(height), m_bWindowed(windowed), m_bWidescreen(widescreen),
      m_bVSync(vsync), m_desktopSize(desktopSize), m_cores(cores)
{
    if (commandLine != nullptr)
        m_commandLine = *commandLine;
    // Set before the callback is registered further down, because a frame that finds no pointer
    // here does nothing.
    s_pFrameCore = this;
    // Cursor positions read outside the input commands are scaled to the same logical size.
    SetCursorLogicalSize(C2Size(width, height));

    // Asks for a timer resolution of 1 ms. The destructor ends the period with the same value, as
    // the two calls must match.
    platform::TimeBeginPeriod(1);

    S2CoreStartParams params;
    params.pWindow = window;
    params.nWidth = width;
    params.nHeight = height;
    params.bWindowed = windowed;
    params.bWidescreen = widescreen;
    params.nDeviceValue = deviceValue;
    params.bVSync = vsync;
    // Handing over creates each core and registers its tick: game, graphics, audio.
    for (const S2CoreHooks* core : {&m_cores.game, &m_cores.graphics, &m_cores.audio})
        core->control.SetInitializeData(core->CreateInitializeData(params));
    m_bCoresCreated = true;

    // Registered only after the cores have been created, since the very first frame already asks
    // their controls whether they are initialized.
    CThreadScheduler::GetInstance()->Register(&CBaseCore::FrameCallback, -1);

    if (g_bGamepadEnabled.load())
    {
        // The pad state exists before the receiver is set; without it PostPadState turns every
        // state away with false.
        m_pPadState = std::make_unique<CPadState>(this);
        CThreadScheduler::GetInstance()->SetPadStateReceiver(&CBaseCore::PadStateReceiver);
    }
}

CBaseCore::~CBaseCore()
{
    // Gives the cursor the whole screen again, whatever area it was confined to.
    platform::ClipCursor(nullptr);
    platform::TimeEndPeriod(1);
    // Taken down in the reverse order of the constructor: first the receiver, then the pad state
    // it feeds.
    if (m_pPadState)
        CThreadScheduler::GetInstance()->SetPadStateReceiver(nullptr);
    m_pPadState.reset();
    // Cleared only while it still points here, so that a base core constructed later keeps its own
    // frames.
    if (s_pFrameCore == this)
        s_pFrameCore = nullptr;
}

void CBaseCore::FrameCallback()
{
    // A table built before the base core left may still call this once.
    if (s_pFrameCore != nullptr)
        s_pFrameCore->RunFrame();
}

bool CBaseCore::PadStateReceiver(int32_t pad, const platform::PadState& previous, const platform::PadState& current)
{
    return s_pFrameCore != nullptr && s_pFrameCore->PostPadState(pad, previous, current);
}

// The order matters: messages are translated before the quit flag is looked at, so those already
// queued still become commands. While the cores are shutting down, the frame ends after the stop
// sequence, without terrain, key repeat or capture buffers.
void CBaseCore::RunFrame()
{
    StartCoresWhenReady();
    TranslateQueuedMessages();
    CountFrame();
    if (!RunStopSequence())
        return;
    PrepareTerrainForView();
    if (m_pPadState)
        m_pPadState->RepeatKeys();
    ReturnCaptureBuffers();
}

void CBaseCore::AddCaptureBuffer(SCaptureBufferElement* buffer)
{
    m_captureLock.Lock();
    m_captureBuffers.Add(buffer);
    m_captureLock.Unlock();
}

void CBaseCore::ReturnCaptureBuffers()
{
    // The pointers are copied out and the list is emptied under the lock, but the buffers are
    // handled after it is released. AddCaptureBuffer thus waits for the copy at most, and no
    // buffer lock is taken inside the list lock.
    A2Array<SCaptureBufferElement*> taken;
    m_captureLock.Lock();
    for (SCaptureBufferElement* buffer : m_captureBuffers)
        taken.Add(buffer);
    m_captureBuffers.Clear();
    m_captureLock.Unlock();
    for (SCaptureBufferElement* buffer : taken)
    {
        if (buffer == nullptr)
            break;
        // Rewound while the buffer is still marked as in use, so that whoever claims it once the
        // flag drops finds the archive at its start.
        buffer->archive.RewindForLoad();
        buffer->lock.Lock();
        buffer->bInUse = false;
        buffer->lock.Unlock();
        // The hook is optional; when set, it is called once for each buffer given back.
        if (m_cores.graphics.ReleaseCaptureBuffer != nullptr)
            m_cores.graphics.ReleaseCaptureBuffer();
    }
}

// Asked every frame until all three cores are initialized in the same frame. None starts before
// the others are ready, and the flag keeps them from being started twice.
void CBaseCore::StartCoresWhenReady()
{
    if (m_bCoresStarted)
        return;
    if (m_cores.graphics.control.IsInitialized() && m_cores.game.control.IsInitialized() &&
        m_cores.audio.control.IsInitialized())
    {
        m_cores.graphics.control.Start();
        m_cores.game.control.Start();
        m_cores.audio.control.Start();
        m_bCoresStarted = true;
    }
}

void CBaseCore::TranslateQueuedMessages()
{
    // Each message is translated outside the lock, so the window procedure can queue more meanwhile.
    m_messageLock.Lock();
    while (!m_messages.IsEmpty())
    {
        // Copied by value, because the element is gone after RemoveAt and the translation runs
        // without the lock. Taking from the front keeps the order of arrival.
        const S2AppMessage message = m_messages[0];
        m_messages.RemoveAt(0);
        m_messageLock.Unlock();
        TranslateMessage(message.nMessage, message.wParam, message.lParam);
        m_messageLock.Lock();
    }
    m_messageLock.Unlock();
}

void CBaseCore::CountFrame()
{
    const uint32_t now = platform::TimeGetTime();
    // Zero stands for a timer that has not started yet.
    if (m_nFpsTimerStart == 0)
        m_nFpsTimerStart = now;
    if (now >= m_nFpsTimerStart + 1000)
    {
        // Publishes the plain count of the period that just ended. With a start at 5000, frames
        // from 5000 to 5999 are counted, and the frame at 6000 publishes them and becomes the
        // first of the next period.
        WriteLocked(m_nFramesPerSecond, m_fpsLock, m_nFrameCounter);
        m_nFrameCounter = 0;
        m_nFpsTimerStart = now;
    }
    ++m_nFrameCounter;
}

// Returns true when the frame may go on and false while any core is still up. After a quit request
// it runs again every frame, repeating its requests, until all three cores report that they are no
// longer initialized.
bool CBaseCore::RunStopSequence()
{
    const bool quit = ReadLocked(m_bQuit, m_quitLock);
    if (!quit)
        return true;

    // Comes before the cores are told to quit; the call waits until the graphics thread has
    // finished its current use of the screen.
    C2LoadingScreen::DestroyInstance();
    m_cores.graphics.control.RequestQuit();
    m_cores.game.control.RequestQuit();
    m_cores.audio.control.RequestQuit();
    if (m_cores.graphics.control.IsInitialized() || m_cores.game.control.IsInitialized() ||
        m_cores.audio.control.IsInitialized())
    {
        // Paused cores would never reach their shut-down.
        m_cores.graphics.control.Resume();
        m_cores.game.control.Resume();
        m_cores.audio.control.Resume();
        return false;
    }
    platform::Sleep(kStopDelayMs);
    // Reached only when no core is left, so the frame keeps driving the shut-down until then and
    // afterwards takes itself off the scheduler.
    CThreadScheduler::GetInstance()->Unregister(&CBaseCore::FrameCallback);
    return true;
}

void CBaseCore::PrepareTerrainForView()
{
    // Tested before the camera is read, which spares the lock when culling is not parallel.
    if (!g_bParallelCulling.load())
        return;
    PrepareTerrainFor(ReadLocked(m_camera, m_cameraLock));
}

void CBaseCore::PrepareTerrainFor(const S2CameraParams& camera)
{
    // Does nothing with fewer than three scheduler threads. The count can change while running,
    // through the key handling in TranslateMessage, so it is asked each time.
    if (g_bParallelCulling.load() && CThreadScheduler::GetInstance()->GetThreadCount() >= 3)
        PrepareGlobalTerrain(camera.mViewProjection, camera);
}

// Only queues the message; the next frame translates it, which keeps the window procedure short.
void CBaseCore::PostWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    m_messageLock.Lock();
    m_messages.Add(S2AppMessage{message, wParam, lParam});
    m_messageLock.Unlock();
}

void CBaseCore::RequestQuit()
{
    WriteLocked(m_bQuit, m_quitLock, true);
}

void CBaseCore::SetPaused(bool paused)
{
    for (const S2CoreHooks* core : {&m_cores.game, &m_cores.graphics, &m_cores.audio})
    {
        if (paused)
            core->control.Pause();
        else
            core->control.Resume();
    }
}

void CBaseCore::SetCameraParams(const S2CameraParams& camera)
{
    WriteLocked(m_camera, m_cameraLock, camera);
}

// Gives the count of the last completed period, not of the one still running.
int32_t CBaseCore::GetFramesPerSecond()
{
    return ReadLocked(m_nFramesPerSecond, m_fpsLock);
}

bool CBaseCore::PostPadState(int32_t /*pad*/, const platform::PadState& previous, const platform::PadState& current)
{
    // All pads feed the one pad state.
    if (!m_pPadState)
        return false;
    m_pPadState->Update(previous, current);
    return true;
}

void CBaseCore::PostToGameCore(CCoreThreadInterchangeData* command)
{
    m_cores.game.control.PostCommand(command);
}

void CBaseCore::PostToGraphics(CCoreThreadInterchangeData* command)
{
    m_cores.graphics.control.PostCommand(command);
}

// Each core gets a command object of its own; the callers here create two equal ones instead of
// sharing a pointer.
void CBaseCore::PostToBoth(CCoreThreadInterchangeData* forGame, CCoreThreadInterchangeData* forGraphics)
{
    m_cores.game.control.PostCommand(forGame);
    m_cores.graphics.control.PostCommand(forGraphics);
}

// Maps client pixels to the logical rendering size. With a width of 1920 and a client area 1280
// wide, x = 101 gives 151.5, cut to 151. On false the outputs are left untouched.
bool CBaseCore::ScaleToRendering(int32_t x, int32_t y, float& outX, float& outY) const
{
    platform::Rect client;
    if (!platform::GetClientRect(m_pWindow, client))
        return false;
    const int32_t clientWidth = client.right - client.left;
    const int32_t clientHeight = client.bottom - client.top;
    // Also guards the divisions below; a minimized window has an empty client area.
    if (clientWidth == 0 || clientHeight == 0)
        return false;
    outX = TruncateToFloat(static_cast<float>(x) * static_cast<float>(m_nWidth) / static_cast<float>(clientWidth));
    outY = TruncateToFloat(static_cast<float>(y) * static_cast<float>(m_nHeight) / static_cast<float>(clientHeight));
    return true;
}

// Works with two positions: the cursor as it is now goes into a state command for both cores, and
// the position stored in the message goes into the move or button command, which only graphics
// receives. The state is posted first, for every mouse message.
void CBaseCore::TranslateMouse(uint32_t message, uint64_t wParam, int64_t lParam)
{
    platform::Point cursor;
    platform::GetCursorPos(cursor);
    platform::ScreenToClient(m_pWindow, cursor);
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    // An empty client area gives no mouse commands.
    if (!ScaleToRendering(cursor.x, cursor.y, cursorX, cursorY))
        return;
    // Read once, so all commands made from this message carry the same modifiers.
    const SModifiers modifiers;

    CCoreThreadInterchangeData* states[2] = {};
    for (CCoreThreadInterchangeData*& state : states)
    {
        auto* command = new CCTID_MouseStateParams();
        command->x = cursorX;
        command->y = cursorY;
        // For mouse messages wParam holds a flag for each button that is down, so the state covers
        // held buttons too, not just the one that caused the message.
        command->bLeft = (wParam & platform::MK_LBUTTON) != 0;
        command->bMiddle = (wParam & platform::MK_MBUTTON) != 0;
        command->bRight = (wParam & platform::MK_RBUTTON) != 0;
        command->bShift = modifiers.bShift;
        command->bCtrl = modifiers.bCtrl;
        command->bAlt = modifiers.bAlt;
        state = command;
    }
    PostToBoth(states[0], states[1]);

    // The message's own position: two unsigned 16-bit halves.
    float x = 0.0f;
    float y = 0.0f;
    // The low half is x and the high half is y: 0x00C80064 stands for x = 100 and y = 200 before
    // scaling.
    ScaleToRendering(platform::LoWord(static_cast<uint64_t>(lParam)), platform::HiWord(static_cast<uint64_t>(lParam)),
                     x, y);
    // Generic because the down and up commands are different types with the same fields. Buttons
    // are numbered 0 left, 1 middle, 2 right, as in the double-click commands.
    auto fill = [&](auto* command, int32_t button) {
        command->x = x;
        command->y = y;
        command->nButton = button;
        command->bShift = modifiers.bShift;
        command->bCtrl = modifiers.bCtrl;
        command->bAlt = modifiers.bAlt;
        PostToGraphics(command);
    };
    switch (message)
    {
    case platform::WM_MOUSEMOVE: {
        auto* command = new CCTID_WM_MOUSEMOVE();
        command->x = x;
        command->y = y;
        command->bShift = modifiers.bShift;
        command->bCtrl = modifiers.bCtrl;
        command->bAlt = modifiers.bAlt;
        PostToGraphics(command);
        break;
    }
    case platform::WM_LBUTTONDOWN:
        fill(new CCTID_WM_BUTTONDOWN(), 0);
        break;
    case platform::WM_MBUTTONDOWN:
        fill(new CCTID_WM_BUTTONDOWN(), 1);
        break;
    case platform::WM_RBUTTONDOWN:
        fill(new CCTID_WM_BUTTONDOWN(), 2);
        break;
    case platform::WM_LBUTTONUP:
        fill(new CCTID_WM_BUTTONUP(), 0);
        break;
    case platform::WM_MBUTTONUP:
        fill(new CCTID_WM_BUTTONUP(), 1);
        break;
    case platform::WM_RBUTTONUP:
        fill(new CCTID_WM_BUTTONUP(), 2);
        break;
    default:
        break;
    }
}

bool CBaseCore::TranslateMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    using namespace CoreCommandType;
    // Keeps the low 32 bits of wParam, which hold the virtual key.
    const int32_t keyCode = static_cast<int32_t>(static_cast<uint32_t>(wParam));
    switch (message)
    {
    case platform::WM_KEYDOWN:
    case platform::WM_SYSKEYDOWN:
        PostToBoth(new CCTIDWLParams(kKeyDown, wParam, lParam), new CCTIDWLParams(kKeyDown, wParam, lParam));
        // Shift with the numpad plus or minus changes the number of scheduler threads by one, held
        // between kMinSlots and kMaxSlots. The key press itself is still posted to both cores.
        if ((wParam == platform::VK_ADD || wParam == platform::VK_SUBTRACT) && IsKeyDown(platform::VK_SHIFT))
        {
            CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
            const int32_t step = wParam == platform::VK_ADD ? 1 : -1;
            scheduler->SetThreadCount(std::clamp(scheduler->GetThreadCount() + step, kMinSlots, kMaxSlots));
        }
        PostToGraphics(new CCTID_WM_KEYDOWN(kKeyCodeDown, keyCode));
        break;
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
        PostToBoth(new CCTIDWLParams(kKeyUp, wParam, lParam), new CCTIDWLParams(kKeyUp, wParam, lParam));
        PostToGraphics(new CCTID_WM_KEYUP(kKeyCodeUp, keyCode));
        break;
    case platform::WM_CHAR:
        PostToBoth(new CCTIDWLParams(kChar, wParam, lParam), new CCTIDWLParams(kChar, wParam, lParam));
        break;
    // Pad keys arrive as messages of their own and take the same path as keyboard keys, but with
    // separate command types so the cores can tell them apart.
    case CPadState::kPadKeyDownMessage:
        PostToBoth(new CCTIDWLParams(kPadKeyDown, wParam, lParam), new CCTIDWLParams(kPadKeyDown, wParam, lParam));
        PostToGraphics(new CCTID_WM_KEYDOWN(kPadKeyCodeDown, keyCode));
        break;
    case CPadState::kPadKeyUpMessage:
        PostToBoth(new CCTIDWLParams(kPadKeyUp, wParam, lParam), new CCTIDWLParams(kPadKeyUp, wParam, lParam));
        PostToGraphics(new CCTID_WM_KEYUP(kPadKeyCodeUp, keyCode));
        break;
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP:
        TranslateMouse(message, wParam, lParam);
        break;
    case platform::WM_LBUTTONDBLCLK:
        // A double click posts this command alone; it does not go through TranslateMouse, so no
        // state or button-down command comes with it.
        PostToBoth(new CCTID_MouseDblClick(0), new CCTID_MouseDblClick(0));
        break;
    case platform::WM_RBUTTONDBLCLK:
        PostToBoth(new CCTID_MouseDblClick(2), new CCTID_MouseDblClick(2));
        break;
    case platform::WM_MBUTTONDBLCLK:
        PostToBoth(new CCTID_MouseDblClick(1), new CCTID_MouseDblClick(1));
        break;
    case platform::WM_MOUSEWHEEL: {
        // Whole notches, truncated toward zero.
        const int32_t steps = platform::GetWheelDelta(wParam) / platform::WHEEL_DELTA;
        // With a notch of 120, a delta of 300 gives 2 steps and -100 gives 0; a zero step is
        // posted as well.
        PostToBoth(new CCTIDInt(kMouseWheel, steps), new CCTIDInt(kMouseWheel, steps));
        break;
    }
    default:
        break;
    }
    // True for every message, including those that have no case above.
    return true;
}
