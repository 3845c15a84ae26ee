#pragma once
// The gamepad companion window with its skills and behaviour pages.
#include "ui/windows/battle/CBattleCompanionWindow.h"

#include <cstdint>

class CBattleCompanionWindow_XBOX : public CBattleCompanionWindow
{
public:
    CBattleCompanionWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdateValues() override;
};
