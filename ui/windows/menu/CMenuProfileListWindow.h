#pragma once
// The profile list (window 9).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuProfileListWindow : public C2Window
{
public:
    CMenuProfileListWindow(C2UI* manager, uint32_t windowId);
    ~CMenuProfileListWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
};
