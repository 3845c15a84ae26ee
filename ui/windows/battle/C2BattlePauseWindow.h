#pragma once
// The pause sign (window 53).
#include "ui/C2Window.h"

#include <cstdint>

class C2BattlePauseWindow : public C2Window
{
public:
    C2BattlePauseWindow(C2UI* manager, uint32_t windowId);
    ~C2BattlePauseWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
};
