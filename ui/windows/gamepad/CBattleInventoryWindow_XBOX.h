#pragma once
// The gamepad inventory: window 19 shows the hero, window 20 the companion.
#include "ui/windows/battle/CBattleInventoryWindow.h"

#include <cstdint>

class CBattleInventoryWindow_XBOX : public CBattleInventoryWindow
{
public:
    CBattleInventoryWindow_XBOX(C2UI* manager, uint32_t windowId, int32_t owner);
    ~CBattleInventoryWindow_XBOX() override;

    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void Refill() override;

protected:
    int32_t m_nOwner = 0; // 0 the hero, 1 the companion;
};
