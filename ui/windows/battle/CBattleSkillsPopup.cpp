#include "ui/windows/battle/CBattleSkillsPopup.h"

#include "foundation/GameUnbuilt.h"

CBattleSkillsPopup::CBattleSkillsPopup(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleSkillsPopup::~CBattleSkillsPopup() = default;

bool CBattleSkillsPopup::OnEscape()
{
    return false;
}
void CBattleSkillsPopup::ApplyTexts() {}
