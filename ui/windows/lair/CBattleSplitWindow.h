#pragma once
// The stack split window (window 65).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleSplitWindow : public C2Window
{
public:
    CBattleSplitWindow(C2UI* manager, uint32_t windowId);
    ~CBattleSplitWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
