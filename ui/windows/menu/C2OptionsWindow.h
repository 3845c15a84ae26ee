#pragma once
// The options window (window 6 in the menu, 55 in a level).
#include "ui/C2Window.h"

#include <cstdint>

class C2OptionsWindow : public C2Window
{
public:
    C2OptionsWindow(C2UI* manager, uint32_t windowId);
    ~C2OptionsWindow() override;

    bool OnEscape() override;
    void OnWindowMessage5(EUIMsgType type, float value, const char16_t* text, uint64_t intValue) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
