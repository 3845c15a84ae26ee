#pragma once
// The common message box (window 1): an OK box or a Yes/No box with a callback.
#include "ui/C2Window.h"

#include <cstdint>

class C2MsgBoxWindow : public C2Window
{
public:
    C2MsgBoxWindow(C2UI* manager, uint32_t windowId);
    ~C2MsgBoxWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;
    void OnMessage176(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                      uint64_t intValue) override;

    // Built with the window; declared for the code that calls them.
    void Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind);
};
