#pragma once
// The gamepad skills window.
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <cstdint>

class CBattleSkillsWindow_XBOX : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_XBOX() override;

    void ApplyTexts() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    void ClearSkillIcons() override;
};
