#pragma once
// A headless interface for tests: a manager made the active one, a settable
// screen size, the stepped clock, a forced gamepad switch, a plain test
// window, and helpers that inject messages and input. The property, frame
// and input helpers drive the manager's own frame, so they work once the
// manager's input, update and drawing are built.
#include "platform/Clock.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <memory>

// A window with nothing of its own, for tests of the toolkit.
class CTestWindow : public C2Window
{
public:
    CTestWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

class UIHarness
{
public:
    explicit UIHarness(int32_t screenWidth = 1920, int32_t screenHeight = 1080);
    UIHarness(const UIHarness&) = delete;
    UIHarness& operator=(const UIHarness&) = delete;
    ~UIHarness();

    C2UI& UI() { return *m_ui; }
    platform::SteppedClock& Clock() { return m_clock; }
    void SetScreenSize(int32_t width, int32_t height);
    // Forces the gamepad switch for the harness's life (restored afterwards).
    void ForceGamepad(bool on);

    // Dispatches a message on the element under (window << 16) + index; false when there is none.
    bool Send(C2Window* window, uint32_t index, EUIMsgType type, float value = 0.0f, const char16_t* text = nullptr,
              uint64_t intValue = 0);

    // Properties of the element under a control index.
    bool Set(C2Window* window, uint32_t index, uint32_t propertyId, float value = 0.0f,
             const char16_t* text = nullptr, uint64_t intValue = 0);
    bool Get(C2Window* window, uint32_t index, uint32_t propertyId, float* floatOut, char16_t* text = nullptr,
             int32_t size = 0, uint64_t* valueOut = nullptr);

    // The element added under a control index of the window; null when none.
    C2UIElement* Element(C2Window* window, uint32_t index) const { return FindElement(window, index); }

    // Draws one window into a fresh frame record (the manager's frame is not needed).
    std::unique_ptr<CGameToGraphicsInterchangeData> DrawWindow(C2Window* window);
    // The render items of a frame record, in the order they were queued.
    static const A2Array<S2GUIRenderData*>& Items(CGameToGraphicsInterchangeData& frame)
    {
        return frame.GetGUIRenderData();
    }

    // One interface frame of ms milliseconds; the frame record holds its GUI items.
    std::unique_ptr<CGameToGraphicsInterchangeData> Frame(float ms = 16.0f);

    // Input, each followed by one frame. Buttons: 0 left, 1 middle, 2 right.
    // The mouse takes them as the game's input commands (18 to 20), so the
    // snapshots of its history are the game's own.
    void MoveMouse(float x, float y);
    void Press(int32_t button = 0);
    void Release(int32_t button = 0);
    void Wheel(int32_t delta);
    void Click(float x, float y, int32_t button = 0);
    void DragTo(float x, float y);
    // A key press and release of a virtual-key code.
    void Key(uint64_t virtualKey);
    // The mouse state command alone, with no frame: several make one frame's history.
    void SendMouseState(float x, float y);
    void SetButton(int32_t button, bool down) { m_buttons[button] = down; }

private:
    C2UIElement* FindElement(C2Window* window, uint32_t index) const;

    platform::SteppedClock m_clock;
    std::unique_ptr<C2UI> m_ui;
    bool m_previousGamepad = false;
    int32_t m_previousWidth = 0;
    int32_t m_previousHeight = 0;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    bool m_buttons[3] = {};
};
