/*
 * Drives a live battle along the path that a player's mouse and keys take. The constructor starts
 * the cores over a headless window and puts a fixture's battle in place of the menu; the
 * destructor takes it all down and gives back the process-wide settings. The input methods change
 * the simulated key state and cursor at once but only queue their window messages, which reach the
 * window procedure in the next Frame. One camera, built from the point last looked at, serves both
 * the selector's picking and the ground-to-pixel conversion, so the two agree. Clock, base
 * directory, settings path and core pointers are shared by the process, so harnesses must follow
 * one another, not overlap.
 */
#include "tests/support/BattleInputHarness.h"

#include "app/core/S2CameraParams.h"
#include "app/core/S2CoreSet.h"
#include "app/core/CThreadScheduler.h"
#include "app/main/CBaseCore.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2Size.h"
#include "foundation/ScaledCursorPos.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/KeyState.h"
#include "platform/MessagePump.h"
#include "platform/Registry.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "ui/C2UI.h"

#include <cmath>

namespace
{
constexpr const char16_t* kHarnessClass = u"BattleInputHarness";
// In quads: with a quad of 50 the open net is 1000 by 1000 units. It stays only when the
// constructor is given no rows.
constexpr int32_t kHarnessOpenNetSide = 20;

// The window whose client area the selector reads the cursor from.
platform::Window* g_harnessWindow = nullptr;

// The cursor source is a plain function with no context argument, so the window has to come from
// the global.
void HarnessCursor(float& x, float& y)
{
    C2Point point;
    GetScaledCursorPos(point, g_harnessWindow);
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
}

CCoreThreadInterchangeData* HarnessGameInitialize(const S2CoreStartParams& params)
{
    auto* data = new CGameCoreThread::CInitializeData();
    data->nWidth = params.nWidth;
    data->nHeight = params.nHeight;
    data->pWindow = params.pWindow;
    return data;
}

// The graphics and audio cores as the base core sees them: ready at once, and
// what the base core posts to them goes nowhere. The graphics core that the
// game core posts to is the real one, with the recording device.
void HarnessDropInitialize(CCoreThreadInterchangeData* data) { delete data; }
bool HarnessInitialized() { return true; }
void HarnessNothing() {}
// The poster gives the command away, so dropping it means deleting it here.
void HarnessDropCommand(CCoreThreadInterchangeData* command) { delete command; }
CCoreThreadInterchangeData* HarnessNoInitialize(const S2CoreStartParams&) { return new CCoreThreadInterchangeData(); }

S2CoreHooks HarnessSilentCore()
{
    S2CoreThreadControl control;
    control.SetInitializeData = &HarnessDropInitialize;
    control.IsInitialized = &HarnessInitialized;
    control.Start = &HarnessNothing;
    control.Pause = &HarnessNothing;
    control.Resume = &HarnessNothing;
    control.RequestQuit = &HarnessNothing;
    control.PostCommand = &HarnessDropCommand;
    return S2CoreHooks{control, &HarnessNoInitialize, nullptr};
}

// The eye hangs straight above the point and looks down the Z axis, so the up vector must lie in
// the ground plane; one along Z would be parallel to the view and leave the camera's roll
// undefined.
S2CameraParams HarnessCamera(const D3DXVECTOR2& point)
{
    S2CameraParams camera;
    camera.vEye = D3DXVECTOR3(point.x, point.y, CBattleInputHarness::kCameraHeight);
    camera.vTarget = D3DXVECTOR3(point.x, point.y, 0.0f);
    camera.vUp = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    camera.fAspect = static_cast<float>(CBattleInputHarness::kWidth) / static_cast<float>(CBattleInputHarness::kHeight);
    camera.DeriveView(CBattleInputHarness::kWidth * 0.5f, CBattleInputHarness::kHeight * 0.5f,
                      static_cast<float>(CBattleInputHarness::kWidth), static_cast<float>(CBattleInputHarness::kHeight));
    return camera;
}
} // namespace

CBattleInputHarness::CBattleInputHarness(const std::vector<std::string>& rows, float quad)
{
    C2ConstArray::RegisterGameConstants();
    // The game's folder is the data folder, as at run time; the settings store is the test's own.
    m_savedBase = GetBaseDirectory();
    // The accessor returns the stored directory itself, so this changes it for the whole process;
    // that is why a copy is saved first.
    GetBaseDirectory() = maincoretest::GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    m_savedSettings = platform::GetRegistryFilePath();
    // Redirected before any core exists, because the main core reads its options from this store.
    platform::SetRegistryFilePath((m_settings.Root() / "registry.reg").string());
    platform::SetClockSource(&m_clock);
    platform::ResetKeyState();
    PointerOverUI = false;

    platform::InitVideo(platform::VideoBackendKind::Headless);
    platform::WindowClass windowClass;
    windowClass.procedure = &WndProc;
    windowClass.className = kHarnessClass;
    platform::RegisterWindowClass(windowClass);
    // A popup window has no frame, so its client area is the full kWidth by kHeight that the pixel
    // conversions assume.
    m_window = platform::CreateWindow(kHarnessClass, u"Battle", platform::WS_POPUP, 0, 0, kWidth, kHeight);
    g_harnessWindow = m_window;

    // The program's start: the graphics core with the recording device, the
    // base core handing the game core its initialise command, then the game
    // core's first tick, which makes the main core and reaches the menu.
    maincoretest::RunGraphicsTick();
    S2CoreSet cores{S2CoreHooks{CGameCoreThread::GetControl(), &HarnessGameInitialize, nullptr}, HarnessSilentCore(),
                    HarnessSilentCore()};
    m_baseCore = std::make_unique<CBaseCore>(m_window, kWidth, kHeight, true, true, 0, nullptr, false,
                                             C2Size(kWidth, kHeight), cores);
    g_pBaseCore = m_baseCore.get();
    CGameCoreThread::Start();
    CGameCoreThread::Tick();

    // The battle replaces what the main core loaded for the menu.
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    m_fixture = std::make_unique<CBattleFixture>(kHarnessOpenNetSide, kHarnessOpenNetSide, quad);
    if (!rows.empty())
        m_fixture->UseNet(rows, quad);
    // This machine hosts the game: a single-player game is its own realm.
    m_fixture->BecomeRealmMaster({1});
    m_fixture->MarkLevelRunning();
    C2Selector::SetCursorSource(&HarnessCursor);
    // The camera looks at the origin and the cursor starts at the middle pixel, which is the same
    // ground point. The mouse move stays queued until the first Frame.
    LookAt(D3DXVECTOR2(0.0f, 0.0f));
    MoveToPixel(kWidth / 2, kHeight / 2);
}

CBattleInputHarness::~CBattleInputHarness()
{
    g_pBaseCore = nullptr;
    C2Selector::SetCursorSource(nullptr);
    // The game core's quit shuts the main core down with the battle in it;
    // the fixture then keeps only its unit types to free.
    CGameCoreThread::RequestQuit();
    // The request alone shuts nothing down; the tick carries it out, and must do so before the
    // fixture goes.
    CGameCoreThread::Tick();
    m_fixture.reset();
    m_baseCore.reset();
    // The graphics core outlives the game core, which posts its commands to it.
    CGraphicsCoreThread::RequestQuit();
    CGraphicsCoreThread::Tick();
    // The next harness of the same process starts its cores as the first did.
    CGameCoreThread::Restart();
    CGraphicsCoreThread::Restart();
    CThreadScheduler::DestroyInstance();
    g_harnessWindow = nullptr;
    platform::DestroyWindow(m_window);
    platform::ShutdownVideo();
    // A window class can be unregistered only once its windows are destroyed.
    platform::UnregisterWindowClass(kHarnessClass);
    PointerOverUI = false;
    platform::ResetKeyState();
    // The clock is a member and dies with the harness, so the platform must let go of it here,
    // after the cores have gone.
    platform::SetClockSource(nullptr);
    C2QZPK::CloseThreadPacks();
    GetBaseDirectory() = m_savedBase;
    platform::SetRegistryFilePath(m_savedSettings);
}

CMainCore* CBattleInputHarness::Core() const { return m_fixture->Core(); }

CGLBattleCore* CBattleInputHarness::Battle() const { return m_fixture->Battle(); }

// The own side is both the local and the human player, so its heroes wake the soldiers near them.
// A second call adds two more players and moves both roles to the new own side.
CBattleInputHarness::SSides CBattleInputHarness::AddSides()
{
    SSides sides;
    sides.own = m_fixture->AddPlayer();
    sides.foe = m_fixture->AddPlayer();
    CBattleFixture::MakeEnemies(sides.own, sides.foe);
    m_fixture->SetLocalPlayer(sides.own);
    m_fixture->SetHumanPlayer(sides.own);
    return sides;
}

// The point is kept because Frame sets the camera again each time. The cursor stays on its pixel,
// so it now lies over other ground until MoveTo is called again.
void CBattleInputHarness::LookAt(const D3DXVECTOR2& point)
{
    m_lookAt = point;
    C2Selector::GetInstance()->SetCameraParams(HarnessCamera(point));
}

// Returns false and leaves x and y untouched when the point falls outside the window.
bool CBattleInputHarness::ScreenPointOf(const D3DXVECTOR2& ground, int32_t& x, int32_t& y) const
{
    const S2CameraParams camera = HarnessCamera(m_lookAt);
    const D3DXVECTOR3 world(ground.x, ground.y, 0.0f);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
    // Clip coordinates run from -1 to 1 with y upwards, pixels from the top left with y downwards,
    // hence the flipped y. Clip (0.5, 0.5) lands at three quarters of the width and one quarter of
    // the height.
    const float px = (clip.x + 1.0f) * 0.5f * static_cast<float>(kWidth);
    const float py = (1.0f - clip.y) * 0.5f * static_cast<float>(kHeight);
    // Written as a negated range so that a NaN, which fails every comparison, is also turned away.
    if (!(px >= 0.0f && px < static_cast<float>(kWidth) && py >= 0.0f && py < static_cast<float>(kHeight)))
        return false;
    x = static_cast<int32_t>(std::lround(px));
    y = static_cast<int32_t>(std::lround(py));
    return true;
}

// A point off the screen fails the test without ending it, and the cursor stays where it was.
void CBattleInputHarness::MoveTo(const D3DXVECTOR2& ground)
{
    int32_t x = 0;
    int32_t y = 0;
    if (ScreenPointOf(ground, x, y))
        MoveToPixel(x, y);
    else
        ADD_FAILURE() << "the point (" << ground.x << ", " << ground.y << ") is off the screen";
}

void CBattleInputHarness::MoveToPixel(int32_t x, int32_t y)
{
    m_cursorX = x;
    m_cursorY = y;
    platform::Point point{x, y};
    // The cursor is set in screen coordinates, while mouse messages carry the client coordinates
    // stored above.
    platform::ClientToScreen(m_window, point);
    platform::SetCursorPos(point.x, point.y);
    PostMouse(platform::WM_MOUSEMOVE);
}

// Buttons come from the harness's own record, Shift and Control from the platform's key state, so
// Hold on either key before a Click makes it a modified click.
uint64_t CBattleInputHarness::ButtonFlags() const
{
    uint64_t flags = 0;
    if (m_buttons[kLeft])
        flags |= platform::MK_LBUTTON;
    if (m_buttons[kMiddle])
        flags |= platform::MK_MBUTTON;
    if (m_buttons[kRight])
        flags |= platform::MK_RBUTTON;
    // The high bit means the key is down, the low bit only that it is toggled: a state of 0x0001
    // adds no flag.
    if ((static_cast<uint16_t>(platform::GetKeyState(platform::VK_SHIFT)) & 0x8000u) != 0)
        flags |= platform::MK_SHIFT;
    if ((static_cast<uint16_t>(platform::GetKeyState(platform::VK_CONTROL)) & 0x8000u) != 0)
        flags |= platform::MK_CONTROL;
    return flags;
}

void CBattleInputHarness::PostMouse(uint32_t message)
{
    platform::PostMessage(m_window, message, ButtonFlags(), platform::MakeLParam(m_cursorX, m_cursorY));
}

void CBattleInputHarness::Press(int32_t button)
{
    // Both tables are indexed by button: 0 left, 1 middle, 2 right. Other values are ignored.
    static constexpr uint32_t kDown[3] = {platform::WM_LBUTTONDOWN, platform::WM_MBUTTONDOWN, platform::WM_RBUTTONDOWN};
    static constexpr uint32_t kKeys[3] = {platform::VK_LBUTTON, platform::VK_MBUTTON, platform::VK_RBUTTON};
    if (button < 0 || button > 2)
        return;
    // Recorded before posting, so the down message carries its own button's flag; Release clears
    // it first, so the up message does not.
    m_buttons[button] = true;
    platform::SetKeyDown(kKeys[button], true);
    PostMouse(kDown[button]);
}

void CBattleInputHarness::Release(int32_t button)
{
    static constexpr uint32_t kUp[3] = {platform::WM_LBUTTONUP, platform::WM_MBUTTONUP, platform::WM_RBUTTONUP};
    static constexpr uint32_t kKeys[3] = {platform::VK_LBUTTON, platform::VK_MBUTTON, platform::VK_RBUTTON};
    if (button < 0 || button > 2)
        return;
    m_buttons[button] = false;
    platform::SetKeyDown(kKeys[button], false);
    PostMouse(kUp[button]);
}

// Both messages wait for the next Frame, by which time the key state already says up. Code that
// polls for a held button needs Press, a Frame, then Release.
void CBattleInputHarness::Click(int32_t button)
{
    Press(button);
    Release(button);
}

void CBattleInputHarness::Hold(uint32_t virtualKey)
{
    platform::SetKeyDown(virtualKey, true);
    platform::PostMessage(m_window, platform::WM_KEYDOWN, virtualKey, 0);
}

void CBattleInputHarness::Lift(uint32_t virtualKey)
{
    platform::SetKeyDown(virtualKey, false);
    platform::PostMessage(m_window, platform::WM_KEYUP, virtualKey, 0);
}

void CBattleInputHarness::Key(uint32_t virtualKey)
{
    Hold(virtualKey);
    Lift(virtualKey);
}

// Sends one message per UTF-16 unit, so a character outside the basic plane arrives as two
// surrogates. The text must be non-null and zero-terminated; no key state changes.
void CBattleInputHarness::Type(const char16_t* text)
{
    for (const char16_t* unit = text; *unit != 0; ++unit)
        platform::PostMessage(m_window, platform::WM_CHAR, *unit, 1);
}

void CBattleInputHarness::Frame(float ms)
{
    // Time moves first, so the messages and both cores see the new time. Rounded to whole
    // microseconds: 16.6 ms advances the clock by 16600.
    m_clock.AdvanceMicroseconds(static_cast<int64_t>(std::llround(static_cast<double>(ms) * 1000.0)));
    platform::Msg message;
    // Empties the queue in posting order, including messages that a handler posts while it runs.
    while (platform::PeekMessage(message, platform::PM_REMOVE))
    {
        platform::TranslateMessage(message);
        platform::DispatchMessage(message);
    }
    m_baseCore->RunFrame();
    // The picking reads the camera of the last drawn frame; nothing draws here.
    C2Selector::GetInstance()->SetCameraParams(HarnessCamera(m_lookAt));
    // Last, so the game core ticks with this frame's input dispatched and the camera in place.
    CGameCoreThread::Tick();
}

// Ten frames of 16 ms are not one of 160: the clock ends the same, but the cores run ten times. A
// count of zero or less does nothing.
void CBattleInputHarness::Frames(int32_t count, float ms)
{
    for (int32_t i = 0; i < count; ++i)
        Frame(ms);
}
