#pragma once
// The password input window (window 15) of the menu: a one-line entry whose
// Enter sends the text's hash to the host once; a repeated request from the
// host clears it for another try. The game list opens it with the join of a
// game it lists with a password, so that what the player types while the
// connection is made is kept; an Enter given before the host asks is held
// until it does (the host takes a password only as the answer to its question).
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2InputWindow : public C2Window, public IInputWindow
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kEdit = 2;

    C2InputWindow(C2UI* manager, uint32_t windowId);
    ~C2InputWindow() override;

    // Hides the window; the key is used.
    bool OnEscape() override;
    // Sends PASSWORD once per shown or cleared text, none while the text is
    // empty, and holds it while the host has not asked yet; the window stays open.
    bool OnEnter() override;
    void ApplyTexts() override;
    // The edit box takes the keyboard focus; the text may be sent again.
    void OnShow() override;

    // Empties the text and allows another send.
    void Clear() override;
    // The host's question: false when it had already asked since the window
    // opened (the answer was refused). The first one sends a held Enter.
    bool OnRequested() override;
    bool IsSent() const { return m_bSent; }
    bool IsAsked() const { return m_bAsked; }

    // The edit box's Enter and Escape.
    void OnEditEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    bool m_bSent = false;
    // The host has asked since the window was shown.
    bool m_bAsked = false;
    // Enter was pressed on a text before the host asked.
    bool m_bEnterHeld = false;
};
