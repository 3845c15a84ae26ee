#pragma once
// The gamepad window manager (window 56): the tabs of the character windows.
#include "ui/C2Window.h"

#include <cstdint>

class CBattleWindowManager_XBOX : public C2Window
{
public:
    CBattleWindowManager_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleWindowManager_XBOX() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
};
