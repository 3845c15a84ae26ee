#pragma once
// The gamepad action bar (window 8): skill and buff slots with their hints.
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLowerRightWindow_XBOX : public C2Window
{
public:
    CBattleLowerRightWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleLowerRightWindow_XBOX() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
};
