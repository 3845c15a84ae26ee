#pragma once
// The server creator (window 12).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuServerCreatorWindow : public C2Window
{
public:
    CMenuServerCreatorWindow(C2UI* manager, uint32_t windowId);
    ~CMenuServerCreatorWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
};
