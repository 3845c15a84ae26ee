#pragma once
// The skill tooltip (window 64).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleSkillsPopup : public C2Window
{
public:
    CBattleSkillsPopup(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsPopup() override;

    bool OnEscape() override;
    void ApplyTexts() override;
};
