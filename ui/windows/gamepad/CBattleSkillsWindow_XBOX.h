#pragma once
// The gamepad skills window.
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <cstdint>

class CBattleSkillsWindow_XBOX : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    int32_t ClearSkillIcons() override;
};
