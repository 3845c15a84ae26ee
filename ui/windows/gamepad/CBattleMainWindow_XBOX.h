#pragma once
// The gamepad HUD root with its gauges and popup.
#include "ui/windows/battle/CBattleMainWindow.h"

#include <cstdint>

class CBattleMainWindow_XBOX : public CBattleMainWindow
{
public:
    CBattleMainWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleMainWindow_XBOX() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void UpdateSkillBar(float elapsedMs) override;
    void UpdatePotionAnimation(float elapsedMs) override;
    void UpdateLevelUpAnimation(float elapsedMs) override;
    void UpdatePopupLayout() override;

    // Built with the window; declared for the code that calls them.
    void SetPopupOpen(bool open);
};
