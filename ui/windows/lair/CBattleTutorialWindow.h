#pragma once
// The tutorial popup (window 66).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTutorialWindow : public C2Window
{
public:
    CBattleTutorialWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTutorialWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
