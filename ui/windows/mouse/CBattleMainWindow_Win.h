#pragma once
// The mouse-and-keyboard HUD root with its skill bar.
#include "ui/windows/battle/CBattleMainWindow.h"

#include <cstdint>

class CBattleMainWindow_Win : public CBattleMainWindow
{
public:
    CBattleMainWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleMainWindow_Win() override;

    bool OnEscape() override;
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void UpdateSkillBar(float elapsedMs) override;
    void UpdatePotionAnimation(float elapsedMs) override;
    void UpdateLevelUpAnimation(float elapsedMs) override;

    virtual void UpdateTexts(uint32_t controlIndex);
};
