#pragma once
// The game menu (window 47).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleMenuWindow : public C2Window
{
public:
    CBattleMenuWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMenuWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
