#pragma once
// The password input window (window 15).
#include "ui/C2Window.h"

#include <cstdint>

class C2InputWindow : public C2Window
{
public:
    C2InputWindow(C2UI* manager, uint32_t windowId);
    ~C2InputWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;
    void OnShow() override;
};
