#pragma once
// The mouse-and-keyboard companion window with its equipment, behaviour and skills tabs.
#include "ui/windows/battle/CBattleCompanionWindow.h"

#include <cstdint>

class CBattleCompanionWindow_Win : public CBattleCompanionWindow
{
public:
    CBattleCompanionWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdateValues() override;

    virtual void ClearInventoryGrid();

    // Built with the window; declared for the code that calls them.
    void SetTab(int32_t tab);
};
