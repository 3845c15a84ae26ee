#pragma once
// The menu message queue (window 17).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuMsgBoxWindow : public C2Window
{
public:
    CMenuMsgBoxWindow(C2UI* manager, uint32_t windowId);
    ~CMenuMsgBoxWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;
};
