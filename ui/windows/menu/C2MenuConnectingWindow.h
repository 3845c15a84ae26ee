#pragma once
// The connecting window (window 14).
#include "ui/C2Window.h"

#include <cstdint>

class C2MenuConnectingWindow : public C2Window
{
public:
    C2MenuConnectingWindow(C2UI* manager, uint32_t windowId);
    ~C2MenuConnectingWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
