#pragma once
// The window message model of the program: {window, message, wParam, lParam}
// with the Win32 message numbers and bit layouts, because the window procedure,
// the input commands, the key bindings and the interface all read them.
#include <cstdint>

namespace platform
{

class Window;

using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
};

// Laid out as a Win32 RECT: right and bottom are exclusive.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Msg
{
    Window* hwnd = nullptr; // null for a thread message (WM_QUIT)
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0; // milliseconds of TimeGetTime when the message was made
};

// Messages
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE wParam low word
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t WA_CLICKACTIVE = 2;

// WM_SIZE wParam
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXIMIZED = 2;

// Mouse message wParam flags
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// One wheel notch
constexpr int32_t WHEEL_DELTA = 120;

// Window class styles
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;

// Window styles: a popup has no frame; anything else gets a caption.
constexpr uint32_t WS_POPUP = 0x80000000u;

// ShowWindow commands
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_RESTORE = 9;
constexpr int32_t SW_SHOWDEFAULT = 10;

// Key message lParam bits
constexpr uint32_t kKeyRepeatCountMask = 0xFFFFu;
constexpr int kKeyScanCodeShift = 16;
constexpr uint32_t kKeyExtendedBit = 1u << 24;
constexpr uint32_t kKeyContextBit = 1u << 29;       // Alt was down
constexpr uint32_t kKeyPreviousStateBit = 1u << 30; // key was already down (repeat, release)
constexpr uint32_t kKeyTransitionBit = 1u << 31;    // the key is being released

// Win32's default double-click time and the 4 x 4 pixel double-click rectangle.
constexpr uint32_t kDoubleClickTimeMs = 500;
constexpr int32_t kDoubleClickWidth = 4;
constexpr int32_t kDoubleClickHeight = 4;

constexpr uint16_t LoWord(uint64_t value)
{
    return static_cast<uint16_t>(value & 0xFFFFu);
}

constexpr uint16_t HiWord(uint64_t value)
{
    return static_cast<uint16_t>((value >> 16) & 0xFFFFu);
}

// Two 16-bit halves as Win32 packs them (low word first); negative halves keep
// their 16-bit two's complement form.
constexpr LPARAM MakeLParam(int32_t low, int32_t high)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(low) & 0xFFFFu) |
                               ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}

// Signed client coordinates of a mouse message (GET_X_LPARAM / GET_Y_LPARAM).
constexpr int32_t GetXLParam(LPARAM lParam)
{
    return static_cast<int16_t>(LoWord(static_cast<uint64_t>(lParam)));
}

constexpr int32_t GetYLParam(LPARAM lParam)
{
    return static_cast<int16_t>(HiWord(static_cast<uint64_t>(lParam)));
}

// The signed wheel delta in the high word of a WM_MOUSEWHEEL wParam.
constexpr int32_t GetWheelDelta(WPARAM wParam)
{
    return static_cast<int16_t>(HiWord(wParam));
}

} // namespace platform
