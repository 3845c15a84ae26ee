#pragma once
// Turns SDL's device and window events into Win32-shaped messages: key messages
// with their lParam bits, typed characters, mouse messages with MK_ flags and
// packed client coordinates, double clicks by the Win32 rule, wheel notches of
// 120, activation, sizing and closing. Keeps the key-state table up to date.
#include "platform/WindowMessages.h"

#include <vector>

union SDL_Event;

namespace platform
{

struct TranslationTarget
{
    Window* window = nullptr;
    bool doubleClicks = false; // the window's class has CS_DBLCLKS
    Point clientOrigin;        // screen position of the client area
};

// Virtual-key code, set-1 scan code and extended-key flag of one key.
struct KeyIdentity
{
    uint32_t virtualKey = 0;
    uint32_t sideKey = 0; // VK_LSHIFT and friends for modifier keys, else 0
    uint32_t scanCode = 0;
    bool extended = false;
};

// The identity of an SDL scancode (0 virtual key when the key is unknown); a
// letter key takes its virtual key from the layout's keycode when that is a letter.
KeyIdentity IdentifyKey(int sdlScancode, int sdlKeycode);

class InputTranslator
{
public:
    // Appends the messages that one event makes, stamped with the given time
    // (milliseconds); events that mean nothing to the program append nothing.
    void Translate(const SDL_Event& event, const TranslationTarget& target, uint32_t time, std::vector<Msg>& out);

    // Forgets the pending double click.
    void Reset();

private:
    void TranslateKey(const SDL_Event& event, const TranslationTarget& target, uint32_t time, std::vector<Msg>& out);
    void TranslateButton(const SDL_Event& event, const TranslationTarget& target, uint32_t time, std::vector<Msg>& out);
    void TranslateWindowEvent(const SDL_Event& event, const TranslationTarget& target, uint32_t time,
                              std::vector<Msg>& out);
    WPARAM MouseFlags() const;
    void AppendActivation(const TranslationTarget& target, uint32_t time, std::vector<Msg>& out);

    struct LastClick
    {
        bool valid = false;
        Window* window = nullptr;
        uint32_t button = 0;
        uint32_t time = 0;
        Point position;
    };
    LastClick m_lastClick;
    // Set by a lost focus until the focus comes back. X gives no focus event
    // when the focus returns as PointerRoot (a display without a window
    // manager), but the keys and buttons then come to this window: the first
    // of them brings the activation the focus event would have.
    bool m_focusLost = false;
};

} // namespace platform
