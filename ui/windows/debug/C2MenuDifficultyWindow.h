#pragma once
// A menu window with five difficulty buttons and their hints. Its buttons
// carry no action: a click does nothing, Escape closes it. No window factory
// builds it.
#include "ui/C2Window.h"

#include <cstdint>

class C2MenuDifficultyWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kFirstButton = 1;
    static constexpr int32_t kButtonCount = 5;

    C2MenuDifficultyWindow(C2UI* manager, uint32_t windowId);
    ~C2MenuDifficultyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override {}

private:
    void OnButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
};
