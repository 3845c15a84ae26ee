#pragma once
// The saving sign (window 68).
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleSavingWindow : public C2Window
{
public:
    C2BattleSavingWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleSavingWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
};
