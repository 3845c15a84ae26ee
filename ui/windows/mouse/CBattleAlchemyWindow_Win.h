#pragma once
// The mouse-and-keyboard alchemy window.
#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include <cstdint>

class CBattleAlchemyWindow_Win : public CBattleAlchemyWindow
{
public:
    CBattleAlchemyWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow_Win() override;

    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void Refresh() override;
    void ShowWindow() override;

    // Built with the window; declared for the code that calls them.
    void ConfirmApply();
};
