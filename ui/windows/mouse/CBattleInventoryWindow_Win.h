#pragma once
// The mouse-and-keyboard inventory with its tabs and grids.
#include "ui/windows/battle/CBattleInventoryWindow.h"

#include <cstdint>

class CBattleInventoryWindow_Win : public CBattleInventoryWindow
{
public:
    CBattleInventoryWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleInventoryWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void Refill() override;
    void CancelDrag(bool reset) override;

    // Built with the window; declared for the code that calls them.
    void SetTab(int32_t page);
};
