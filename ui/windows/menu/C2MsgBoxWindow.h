#pragma once
// The common message box (window 1): an OK box or a Yes/No box with a
// callback. It is modal: opening saves the manager's input state and switches
// input off for every other window; the answer restores it before the
// callback runs, so a callback may open the box again.
#include "foundation/C2String.h"
#include "ui/C2Window.h"
#include "ui/WindowInterfaces.h"

#include <cstdint>

class C2MsgBoxWindow : public C2Window, public IMessageBoxWindow
{
public:
    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kOkButton = 1;
    static constexpr uint32_t kNoButton = 2;
    static constexpr uint32_t kYesButton = 3;
    static constexpr uint32_t kMessage = 4;

    // Builds the children and applies the texts; the box starts closed.
    C2MsgBoxWindow(C2UI* manager, uint32_t windowId);
    // Deletes a callback still held, unanswered.
    ~C2MsgBoxWindow() override;

    // Escape answers No in a Yes/No box, OK in an OK box; the key is used.
    bool OnEscape() override;
    // Answers OK or Yes; the key is used.
    bool OnEnter() override;
    // The captions of the three buttons.
    void ApplyTexts() override;
    void OnMessage176(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                      uint64_t intValue) override;

    // Kind 0: OK only; otherwise Yes and No. The box owns the callback.
    void Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind) override;
    // Plays the click, closes the box, restores the input state, then tells
    // the callback once.
    void OnAnswer(bool answer);

    // Click handlers: OK and Yes answer true, No false.
    void OnOkClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnYesClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnNoClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const C2String& GetText() const { return m_Text; }
    bool IsYesNo() const { return m_bYesNo; }

private:
    C2String m_Text;
    C2FunctorMsgBox* m_pCallback = nullptr; // owned
    uint64_t m_nCallbackValue = 0;
    bool m_bYesNo = false;
};
