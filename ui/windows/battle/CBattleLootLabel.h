#pragma once
// The loot labels over the items on the ground (window 46).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLootLabel : public C2Window
{
public:
    CBattleLootLabel(C2UI* manager, uint32_t windowId);
    ~CBattleLootLabel() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
};
