#pragma once
// A battle driven through the window layer, as a player drives it: a real
// headless window (SDL's dummy video driver), the base core that turns its
// Win32 messages into input commands, and the game core started as the
// program starts it, with the stepped clock and the recording device. The
// battle itself is the shared battle fixture's, laid on an ASCII net, seen by
// a camera that looks straight down at a point of the level.
//
// MoveTo, Press, Release, Click, Key and Hold set the cursor and the key state
// and post the Win32 messages; Frame pumps them through the window procedure
// and the base core's translation, lets the game core take its commands and
// runs one game frame on the test thread.
//
// The game core starts once per process and stays quitting once it quit:
// tests that use the harness run one process each.
#include "foundation/C2String.h"
#include "platform/Clock.h"
#include "platform/D3DXMath.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseCore;
class CGLBattleCore;
class CMainCore;
namespace platform
{
class Window;
}

class CBattleInputHarness
{
public:
    static constexpr int32_t kWidth = 1280;
    static constexpr int32_t kHeight = 720;
    // The camera's height above the ground: about 0.69 world units per pixel.
    static constexpr float kCameraHeight = 600.0f;

    // Buttons as the mouse records count them.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kMiddle = 1;
    static constexpr int32_t kRight = 2;

    // The battle's net (rows as tests/gamelogic/battle/BattleTestNet.h draws
    // them); an empty list lays an open 20 x 20 net.
    explicit CBattleInputHarness(const std::vector<std::string>& rows = {}, float quad = 50.0f);
    CBattleInputHarness(const CBattleInputHarness&) = delete;
    CBattleInputHarness& operator=(const CBattleInputHarness&) = delete;
    ~CBattleInputHarness();

    CBattleFixture& Fixture() { return *m_fixture; }
    // The two sides the input tests play: the local, human player and its enemy.
    struct SSides
    {
        CPlayer* own = nullptr;
        CPlayer* foe = nullptr;
    };
    SSides AddSides();
    CMainCore* Core() const;
    CGLBattleCore* Battle() const;
    platform::Window* Window() const { return m_window; }
    platform::SteppedClock& Clock() { return m_clock; }

    // The camera looks straight down at the ground point from kCameraHeight.
    void LookAt(const D3DXVECTOR2& point);
    // The client pixel that shows the ground point; false when it is off the screen.
    bool ScreenPointOf(const D3DXVECTOR2& ground, int32_t& x, int32_t& y) const;

    // Puts the cursor on the ground point (or a client pixel) and posts the move.
    void MoveTo(const D3DXVECTOR2& ground);
    void MoveToPixel(int32_t x, int32_t y);
    // Button down or up at the cursor; Click posts both before the next frame.
    void Press(int32_t button);
    void Release(int32_t button);
    void Click(int32_t button);
    // A key held down until Lift, as Shift is held for the hold-position modifier.
    void Hold(uint32_t virtualKey);
    void Lift(uint32_t virtualKey);
    // A key pressed and let go.
    void Key(uint32_t virtualKey);
    // The characters as the message pump hands a typed text on: one WM_CHAR each.
    void Type(const char16_t* text);
    // One frame of ms milliseconds: the clock advances, the posted messages go
    // through the window procedure and the base core, and the game core runs.
    void Frame(float ms = 16.0f);
    void Frames(int32_t count, float ms = 16.0f);

private:
    void PostMouse(uint32_t message);
    uint64_t ButtonFlags() const;

    platform::SteppedClock m_clock{5000000};
    TempFolder m_settings;
    C2String m_savedBase;
    std::string m_savedSettings;
    platform::Window* m_window = nullptr;
    std::unique_ptr<CBaseCore> m_baseCore;
    std::unique_ptr<CBattleFixture> m_fixture;
    bool m_buttons[3] = {};
    int32_t m_cursorX = kWidth / 2;
    int32_t m_cursorY = kHeight / 2;
    D3DXVECTOR2 m_lookAt{0.0f, 0.0f};
};
