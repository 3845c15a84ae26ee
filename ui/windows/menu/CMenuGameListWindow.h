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
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
