/*
 * Puts a test-owned interface manager behind the process-wide core and drives it one frame at a
 * time. Construction saves the core's screen size and the gamepad flag, then installs the stepped
 * clock and the manager; destruction undoes this. Mouse helpers send commands to the core's mouse
 * and keys go straight to the manager, and both then run a frame so that the interface reacts.
 * Element helpers first turn a window and control index into an element.
 */
#include "tests/support/UIHarness.h"

#include "app/core/C2Mouse.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/InputCommands.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "ui/C2UIElement.h"

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr int32_t kKeyUp = 257;

} // namespace

UIHarness::UIHarness(int32_t screenWidth, int32_t screenHeight)
{
    platform::SetClockSource(&m_clock);
    m_previousGamepad = g_bGamepadEnabled;
    CMainCore* core = CMainCore::GetInstance();
    m_previousWidth = core->GetScreenWidth();
    m_previousHeight = core->GetScreenHeight();
    core->SetScreenSize(screenWidth, screenHeight);
    m_ui = std::make_unique<C2UI>();
    core->SetActiveUIOverride(m_ui.get());
}

// The clock source and active manager go back to null, not to earlier values, so two harnesses
// must not overlap.
UIHarness::~UIHarness()
{
    CMainCore* core = CMainCore::GetInstance();
    // Cleared before the manager is destroyed, so the core is not left with a dangling pointer.
    core->SetActiveUIOverride(nullptr);
    m_ui.reset();
    core->SetScreenSize(m_previousWidth, m_previousHeight);
    g_bGamepadEnabled = m_previousGamepad;
    platform::SetClockSource(nullptr);
}

void UIHarness::SetScreenSize(int32_t width, int32_t height)
{
    CMainCore::GetInstance()->SetScreenSize(width, height);
}

void UIHarness::ForceGamepad(bool on)
{
    g_bGamepadEnabled = on;
}

C2UIElement* UIHarness::FindElement(C2Window* window, uint32_t index) const
{
    if (window == nullptr)
        return nullptr;
    // By the header's rule, window 3 with index 5 gives key 0x30005. The manager maps the key to
    // an id, which the window then looks up.
    const uint32_t id = m_ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
    return id == kNoElementId ? nullptr : window->FindElement(id);
}

bool UIHarness::Send(C2Window* window, uint32_t index, EUIMsgType type, float value, const char16_t* text,
                     uint64_t intValue)
{
    C2UIElement* element = FindElement(window, index);
    if (element == nullptr)
        return false;
    element->DispatchMessage(nullptr, type, value, text, intValue);
    return true;
}

// True means only that the element was found, not that it took the property.
bool UIHarness::Set(C2Window* window, uint32_t index, uint32_t propertyId, float value, const char16_t* text,
                    uint64_t intValue)
{
    C2UIElement* element = FindElement(window, index);
    if (element == nullptr)
        return false;
    window->SetElementProperty(element->GetElementId(), propertyId, value, text, intValue);
    return true;
}

bool UIHarness::Get(C2Window* window, uint32_t index, uint32_t propertyId, float* floatOut, char16_t* text,
                    int32_t size, uint64_t* valueOut)
{
    C2UIElement* element = FindElement(window, index);
    if (element == nullptr)
        return false;
    window->GetElementProperty(element->GetElementId(), propertyId, floatOut, text, size, valueOut);
    return true;
}

std::unique_ptr<CGameToGraphicsInterchangeData> UIHarness::DrawWindow(C2Window* window)
{
    auto frame = std::make_unique<CGameToGraphicsInterchangeData>();
    CGameToGraphicsInterchangeData* previous = m_ui->GetFrameData();
    m_ui->SetFrameData(frame.get());
    if (window != nullptr)
        window->DrawWindow();
    // The record now passes to the caller, so the manager must not keep pointing at it.
    m_ui->SetFrameData(previous);
    return frame;
}

std::unique_ptr<CGameToGraphicsInterchangeData> UIHarness::Frame(float ms)
{
    // The clock moves before the update: 16 ms adds 16000 microseconds, and any fraction of a
    // microsecond is dropped.
    m_clock.AdvanceMicroseconds(static_cast<int64_t>(ms * 1000.0f));
    auto frame = std::make_unique<CGameToGraphicsInterchangeData>();
    m_ui->SetFrameData(frame.get());
    m_ui->Update(ms, true);
    m_ui->UpdateWhenActive();
    m_ui->SetFrameData(nullptr);
    // Ended after the update, which thus runs before the mouse's frame is closed.
    CMainCore::GetInstance()->GetMouse()->EndFrame();
    return frame;
}

void UIHarness::SendMouseState(float x, float y)
{
    // Kept so that Press and Release act where the pointer last was.
    m_mouseX = x;
    m_mouseY = y;
    CCTID_MouseStateParams state;
    state.x = x;
    state.y = y;
    state.bLeft = m_buttons[0];
    state.bMiddle = m_buttons[1];
    state.bRight = m_buttons[2];
    CMainCore::GetInstance()->GetMouse()->HandleCommand(&state);
}

void UIHarness::MoveMouse(float x, float y)
{
    SendMouseState(x, y);
    Frame();
}

void UIHarness::Press(int32_t button)
{
    // The button indexes the array unchecked, so it must be 0 to 2.
    m_buttons[button] = true;
    SendMouseState(m_mouseX, m_mouseY);
    Frame();
}

void UIHarness::Release(int32_t button)
{
    m_buttons[button] = false;
    SendMouseState(m_mouseX, m_mouseY);
    Frame();
}

void UIHarness::Wheel(int32_t delta)
{
    CCTIDInt wheel(CoreCommandType::kMouseWheel, delta);
    CMainCore::GetInstance()->GetMouse()->HandleCommand(&wheel);
    Frame();
}

// Takes three frames, 48 ms on the stepped clock.
void UIHarness::Click(float x, float y, int32_t button)
{
    MoveMouse(x, y);
    Press(button);
    Release(button);
}

// Drags only while a button is held: call Press first and Release afterwards.
void UIHarness::DragTo(float x, float y)
{
    MoveMouse(x, y);
}

void UIHarness::Key(uint64_t virtualKey)
{
    const bool off = false;
    m_ui->HandleInput(kKeyDown, virtualKey, 0, &off, &off, &off);
    Frame();
    // A release carries bits 30 and 31.
    m_ui->HandleInput(kKeyUp, virtualKey, 0xC0000001, &off, &off, &off);
    Frame();
}
