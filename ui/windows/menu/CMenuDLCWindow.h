#pragma once
// The downloadable-content window (window 10, declared but not created).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuDLCWindow : public C2Window
{
public:
    CMenuDLCWindow(C2UI* manager, uint32_t windowId);
    ~CMenuDLCWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
};
