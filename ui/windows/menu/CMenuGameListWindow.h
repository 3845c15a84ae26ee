#pragma once
// The multiplayer game list (window 11).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuGameListWindow : public C2Window
{
public:
    CMenuGameListWindow(C2UI* manager, uint32_t windowId);
    ~CMenuGameListWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
};
