#pragma once
// The mouse-and-keyboard skills window.
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <cstdint>

class CBattleSkillsWindow_Win : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_Win() override;

    void ApplyTexts() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    void ClearSkillIcons() override;
};
