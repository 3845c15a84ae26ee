#pragma once
// The gamepad alchemy window.
#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include <cstdint>

class CBattleAlchemyWindow_XBOX : public CBattleAlchemyWindow
{
public:
    CBattleAlchemyWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow_XBOX() override;

    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void Refresh() override;
    void ShowWindow() override;
};
