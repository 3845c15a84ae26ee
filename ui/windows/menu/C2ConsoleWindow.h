#pragma once
// The console window (window 2).
#include "ui/C2Window.h"

#include <cstdint>

class C2ConsoleWindow : public C2Window
{
public:
    C2ConsoleWindow(C2UI* manager, uint32_t windowId);
    ~C2ConsoleWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
