#pragma once
// The lair map (window 44): the entrances a multi-entrance leads to.
#include "ui/C2Window.h"

#include <cstdint>

class CBattleMultiEntranceWindow : public C2Window
{
public:
    CBattleMultiEntranceWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMultiEntranceWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
