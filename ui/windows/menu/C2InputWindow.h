#pragma once
// The password input window (window 15) of the menu: a one-line entry whose
// Enter sends the text's hash to the host once; a repeated request from the
// host clears it for another try.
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
    // empty; the window stays open.
    bool OnEnter() override;
    void ApplyTexts() override;
    // The edit box takes the keyboard focus; the text may be sent again.
    void OnShow() override;

    // Empties the text and allows another send.
    void Clear() override;
    bool IsSent() const { return m_bSent; }

    // The edit box's Enter and Escape.
    void OnEditEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEditEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    bool m_bSent = false;
};
