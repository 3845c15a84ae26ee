/*
 * Translates one SDL event at a time into zero or more Win32-style messages, appended to the
 * caller's list. Translate picks the handler by event type; keys are looked up in kKeys through
 * IdentifyKey, buttons in kButtons. Key and button handlers update the shared key-state table
 * before they build their message, because the modifier and MK_ flags are read back from that
 * table, so events must be passed in the order they happened. Between calls the translator itself
 * remembers just the last click, for double clicks, and whether the focus was lost.
 */
#include "platform/InputTranslator.h"

#include "platform/FileSystem.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace platform
{
namespace
{
// One physical key. The same virtual key may appear in two rows, told apart by the other fields:
// both Enter keys are VK_RETURN with scan code 0x1C, and the extended flag marks the one on the
// keypad. The sideKey is set for Ctrl, Shift and Alt, whose messages carry the generic key while
// the table also tracks each side.
struct KeyEntry
{
    SDL_Scancode scancode;
    uint32_t virtualKey;
    uint32_t sideKey;
    uint32_t scanCode; // PC set-1 make code, as Win32 puts it in bits 16-23
    bool extended;
};

// Positions of a US keyboard; letters follow the active layout (see IdentifyKey).
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0, 0x1E, false},
    {SDL_SCANCODE_B, 'B', 0, 0x30, false},
    {SDL_SCANCODE_C, 'C', 0, 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0, 0x20, false},
    {SDL_SCANCODE_E, 'E', 0, 0x12, false},
    {SDL_SCANCODE_F, 'F', 0, 0x21, false},
    {SDL_SCANCODE_G, 'G', 0, 0x22, false},
    {SDL_SCANCODE_H, 'H', 0, 0x23, false},
    {SDL_SCANCODE_I, 'I', 0, 0x17, false},
    {SDL_SCANCODE_J, 'J', 0, 0x24, false},
    {SDL_SCANCODE_K, 'K', 0, 0x25, false},
    {SDL_SCANCODE_L, 'L', 0, 0x26, false},
    {SDL_SCANCODE_M, 'M', 0, 0x32, false},
    {SDL_SCANCODE_N, 'N', 0, 0x31, false},
    {SDL_SCANCODE_O, 'O', 0, 0x18, false},
    {SDL_SCANCODE_P, 'P', 0, 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0, 0x10, false},
    {SDL_SCANCODE_R, 'R', 0, 0x13, false},
    {SDL_SCANCODE_S, 'S', 0, 0x1F, false},
    {SDL_SCANCODE_T, 'T', 0, 0x14, false},
    {SDL_SCANCODE_U, 'U', 0, 0x16, false},
    {SDL_SCANCODE_V, 'V', 0, 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0, 0x11, false},
    {SDL_SCANCODE_X, 'X', 0, 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0, 0x15, false},
    {SDL_SCANCODE_Z, 'Z', 0, 0x2C, false},
    {SDL_SCANCODE_1, '1', 0, 0x02, false},
    {SDL_SCANCODE_2, '2', 0, 0x03, false},
    {SDL_SCANCODE_3, '3', 0, 0x04, false},
    {SDL_SCANCODE_4, '4', 0, 0x05, false},
    {SDL_SCANCODE_5, '5', 0, 0x06, false},
    {SDL_SCANCODE_6, '6', 0, 0x07, false},
    {SDL_SCANCODE_7, '7', 0, 0x08, false},
    {SDL_SCANCODE_8, '8', 0, 0x09, false},
    {SDL_SCANCODE_9, '9', 0, 0x0A, false},
    {SDL_SCANCODE_0, '0', 0, 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0, 0x49, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0, 0x56, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, VK_LMENU, 0x38, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, VK_RMENU, 0x38, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0, 0x5C, true},
};

// The other side's key of a modifier: the generic key stays down while either is.
uint32_t PartnerKey(uint32_t sideKey)
{
    switch (sideKey)
    {
    case VK_LSHIFT:
        return VK_RSHIFT;
    case VK_RSHIFT:
        return VK_LSHIFT;
    case VK_LCONTROL:
        return VK_RCONTROL;
    case VK_RCONTROL:
        return VK_LCONTROL;
    case VK_LMENU:
        return VK_RMENU;
    case VK_RMENU:
        return VK_LMENU;
    // Keys without a left and right pair have no partner.
    default:
        return 0;
    }
}

// Ties an SDL button to its key-state entry and to the three messages it can make.
struct ButtonEntry
{
    uint8_t sdlButton;
    uint32_t virtualKey;
    uint32_t down;
    uint32_t up;
    uint32_t doubleClick;
};

// Buttons not listed here make no message and leave the key-state table alone.
constexpr ButtonEntry kButtons[] = {
    {SDL_BUTTON_LEFT, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {SDL_BUTTON_RIGHT, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {SDL_BUTTON_MIDDLE, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

Msg MakeMsg(const TranslationTarget& target, uint32_t message, WPARAM wParam, LPARAM lParam, uint32_t time)
{
    Msg msg;
    msg.hwnd = target.window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    return msg;
}
} // namespace

// Searches by position first, then corrects letters for the layout. A scancode without a row
// returns the default identity, whose zero virtual key tells TranslateKey to drop the event.
KeyIdentity IdentifyKey(int sdlScancode, int sdlKeycode)
{
    KeyIdentity identity;
    for (const KeyEntry& entry : kKeys)
    {
        if (entry.scancode != sdlScancode)
            continue;
        identity.virtualKey = entry.virtualKey;
        identity.sideKey = entry.sideKey;
        identity.scanCode = entry.scanCode;
        identity.extended = entry.extended;
        break;
    }
    // Win32 gives letter keys the virtual key of the letter the layout puts there.
    const bool letterPosition = identity.virtualKey >= 'A' && identity.virtualKey <= 'Z';
    // On a French layout the key at the Q position reports 'a', so it becomes virtual key 'A'
    // while its scan code stays 0x10. A keycode outside a to z, such as a comma or an accented
    // letter, leaves the table's letter in place, so the key still has an identity.
    if (letterPosition && sdlKeycode >= 'a' && sdlKeycode <= 'z')
        identity.virtualKey = static_cast<uint32_t>(sdlKeycode - 'a' + 'A');
    return identity;
}

// Only the click memory is cleared; the lost-focus mark and the key-state table stay as they are.
void InputTranslator::Reset()
{
    m_lastClick = LastClick();
}

// Reads the key-state table as it is now, so a button handler has to record its own change before
// calling this. Shift and Ctrl are tested by their generic keys, which TranslateKey keeps down
// while either side is held.
WPARAM InputTranslator::MouseFlags() const
{
    WPARAM flags = 0;
    if (IsKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

void InputTranslator::Translate(const SDL_Event& event, const TranslationTarget& target, uint32_t time,
                                std::vector<Msg>& out)
{
    // The activation goes into the list ahead of the press that revealed it, so the program is
    // active by the time it handles the input. Motion, the wheel and releases do not bring it
    // about.
    if (m_focusLost && (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN))
        AppendActivation(target, time, out);
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event, target, time, out);
        break;
    case SDL_TEXTINPUT: {
        // SDL delivers text as UTF-8, possibly several characters at once. Each UTF-16 unit gets
        // its own WM_CHAR, so a character outside the basic plane arrives as two messages, a
        // surrogate pair.
        const std::u16string units = Utf8ToUtf16(event.text.text);
        for (char16_t unit : units)
            out.push_back(MakeMsg(target, WM_CHAR, unit, 1, time));
        break;
    }
    case SDL_MOUSEMOTION:
        out.push_back(MakeMsg(target, WM_MOUSEMOVE, MouseFlags(), MakeLParam(event.motion.x, event.motion.y), time));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event, target, time, out);
        break;
    case SDL_MOUSEWHEEL: {
        const SDL_MouseWheelEvent& wheel = event.wheel;
        // The precise value keeps the fractions that touchpads and fine wheels report; the
        // whole-notch count stands in when it is zero or not a finite number.
        float notches = wheel.preciseY;
        if (notches == 0.0f || !std::isfinite(notches))
            notches = static_cast<float>(wheel.y);
        // A flipped wheel reports the opposite sign, which is undone here so that both settings
        // give the same direction.
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // A quarter notch gives 0.25 * 120 = 30. Movement that rounds to zero makes no message at
        // all.
        const double scaled = std::round(static_cast<double>(notches) * WHEEL_DELTA);
        if (!std::isfinite(scaled) || scaled == 0.0)
            break;
        // The delta has to fit the signed 16-bit upper half of wParam, so it is clamped before the
        // cast. One notch back is -120, stored as 0xFF88 above the MK_ flags.
        const int32_t delta = scaled < -32768.0 ? -32768 : (scaled > 32767.0 ? 32767 : static_cast<int32_t>(scaled));
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages.
        const WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | MouseFlags();
        out.push_back(MakeMsg(target, WM_MOUSEWHEEL, wParam,
                              MakeLParam(target.clientOrigin.x + wheel.mouseX, target.clientOrigin.y + wheel.mouseY),
                              time));
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event, target, time, out);
        break;
    case SDL_QUIT:
        // The desktop asked the program to end: the window is asked to close.
        if (target.window != nullptr)
            out.push_back(MakeMsg(target, WM_CLOSE, 0, 0, time));
        break;
    default:
        break;
    }
}

// Updates the key-state table and appends one key message. The order matters: the old state is
// read first, then the table changes, then the message is built from both.
void InputTranslator::TranslateKey(const SDL_Event& event, const TranslationTarget& target, uint32_t time,
                                   std::vector<Msg>& out)
{
    const SDL_KeyboardEvent& key = event.key;
    const KeyIdentity identity = IdentifyKey(key.keysym.scancode, key.keysym.sym);
    // An unknown key neither touches the table nor makes a message.
    if (identity.virtualKey == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    // Modifiers are tracked by side, so that pressing right Shift while left Shift is held counts
    // as a new press and not as a repeat.
    const uint32_t ownKey = identity.sideKey != 0 ? identity.sideKey : identity.virtualKey;
    const bool wasDown = IsKeyDown(ownKey);

    // Alt and Ctrl as they are for this message: a released Alt still counts as held.
    const bool altBefore = IsKeyDown(VK_MENU);
    const bool ctrlBefore = IsKeyDown(VK_CONTROL);
    SetKeyDown(ownKey, down);
    // The generic key follows both sides: when left Shift is released with right Shift still down,
    // VK_SHIFT stays down, and it goes up with the last of the two.
    if (identity.sideKey != 0)
        SetKeyDown(identity.virtualKey, down || IsKeyDown(PartnerKey(identity.sideKey)));
    // A press uses the state after the change, a release the state before it. Pressing Alt alone
    // is therefore already WM_SYSKEYDOWN, and letting it go is still WM_SYSKEYUP.
    const bool altHeld = down ? IsKeyDown(VK_MENU) : altBefore;
    const bool ctrlHeld = down ? IsKeyDown(VK_CONTROL) : ctrlBefore;

    // Win32 sends the "system" key messages while Alt is held without Ctrl, and for F10.
    const bool system = identity.virtualKey == VK_F10 || (altHeld && !ctrlHeld);
    // The low bits hold a repeat count of one, as each SDL event makes its own message. A first
    // press of A without Alt gives 0x001E0001.
    uint32_t lParam = 1u | (identity.scanCode << kKeyScanCodeShift);
    if (identity.extended)
        lParam |= kKeyExtendedBit;
    // F10 pressed without Alt is a system key too, but its context bit stays clear, since that bit
    // stands for a held Alt.
    if (system && altHeld)
        lParam |= kKeyContextBit;
    // A release has by definition a key that was down before. For presses, either the table or
    // SDL's repeat count can mark an auto-repeat.
    if (!down || wasDown || key.repeat != 0)
        lParam |= kKeyPreviousStateBit;
    if (!down)
        lParam |= kKeyTransitionBit;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(MakeMsg(target, message, identity.virtualKey, static_cast<LPARAM>(lParam), time));
}

// Updates the button's state and appends a down, up or double-click message. A double click
// replaces the second down message instead of following it. The time difference is unsigned, so it
// stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
void InputTranslator::TranslateButton(const SDL_Event& event, const TranslationTarget& target, uint32_t time,
                                      std::vector<Msg>& out)
{
    const SDL_MouseButtonEvent& button = event.button;
    const ButtonEntry* entry = nullptr;
    for (const ButtonEntry& candidate : kButtons)
        if (candidate.sdlButton == button.button)
            entry = &candidate;
    if (entry == nullptr)
        return;
    const Point position{button.x, button.y};
    const LPARAM lParam = MakeLParam(position.x, position.y);
    if (event.type == SDL_MOUSEBUTTONUP)
    {
        // Cleared before MouseFlags runs, so an up message no longer carries its own button's
        // flag; a press is recorded first for the opposite reason.
        SetKeyDown(entry->virtualKey, false);
        out.push_back(MakeMsg(target, entry->up, MouseFlags(), lParam, time));
        return;
    }
    SetKeyDown(entry->virtualKey, true);
    // A second press of the same button on the same window, within the
    // double-click time and inside the double-click rectangle around the first
    // press, is a double click; the press after it starts over.
    const bool doubleClick = target.doubleClicks && m_lastClick.valid && m_lastClick.window == target.window &&
                             m_lastClick.button == entry->virtualKey && time - m_lastClick.time <= kDoubleClickTimeMs &&
                             std::abs(position.x - m_lastClick.position.x) <= kDoubleClickWidth / 2 &&
                             std::abs(position.y - m_lastClick.position.y) <= kDoubleClickHeight / 2;
    // Forgetting the click after a double click makes four quick presses come out as down, double,
    // down, double. A press that fails the test, for instance with another button or too far away,
    // becomes the new first click.
    if (doubleClick)
        m_lastClick = LastClick();
    else
        m_lastClick = LastClick{true, target.window, entry->virtualKey, time, position};
    out.push_back(MakeMsg(target, doubleClick ? entry->doubleClick : entry->down, MouseFlags(), lParam, time));
}

// Reached from a focus event or from the first press after a lost focus. Clearing the mark here
// keeps the next press from activating the window again.
void InputTranslator::AppendActivation(const TranslationTarget& target, uint32_t time, std::vector<Msg>& out)
{
    m_focusLost = false;
    // Win32's order on activation: the application, the window, then the focus.
    out.push_back(MakeMsg(target, WM_ACTIVATEAPP, 1, 0, time));
    out.push_back(MakeMsg(target, WM_ACTIVATE, WA_ACTIVE, 0, time));
    out.push_back(MakeMsg(target, WM_SETFOCUS, 0, 0, time));
}

void InputTranslator::TranslateWindowEvent(const SDL_Event& event, const TranslationTarget& target, uint32_t time,
                                           std::vector<Msg>& out)
{
    const SDL_WindowEvent& window = event.window;
    switch (window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        AppendActivation(target, time, out);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // From here on, the next key or button press counts as the focus coming back, even if no
        // focus event arrives.
        m_focusLost = true;
        // The window is told before the application here, the reverse of the order on activation;
        // the focus message comes last in both.
        out.push_back(MakeMsg(target, WM_ACTIVATE, WA_INACTIVE, 0, time));
        out.push_back(MakeMsg(target, WM_ACTIVATEAPP, 0, 0, time));
        out.push_back(MakeMsg(target, WM_KILLFOCUS, 0, 0, time));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The new width and height are packed like a point, width as x and height as y.
        out.push_back(MakeMsg(target, WM_SIZE, SIZE_RESTORED, MakeLParam(window.data1, window.data2), time));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // A minimized window reports a size of zero, so receivers have to look at wParam before
        // using the dimensions.
        out.push_back(MakeMsg(target, WM_SIZE, SIZE_MINIMIZED, 0, time));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(MakeMsg(target, WM_CLOSE, 0, 0, time));
        break;
    default:
        break;
    }
}

} // namespace platform
