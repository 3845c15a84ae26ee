#pragma once
// The mouse-and-keyboard skills window.
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <cstdint>

class CBattleSkillsWindow_Win : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    void ClearSkillIcons() override;
};
