#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleSkillsWindow_Win::CBattleSkillsWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleSkillsWindow(manager, windowId)
{
}

CBattleSkillsWindow_Win::~CBattleSkillsWindow_Win() = default;

void CBattleSkillsWindow_Win::ApplyTexts() {}
void CBattleSkillsWindow_Win::UpdatePage()
{
    GameUnbuilt("CBattleSkillsWindow_Win::UpdatePage");
}
void CBattleSkillsWindow_Win::BuildSkillTree(bool)
{
    GameUnbuilt("CBattleSkillsWindow_Win::BuildSkillTree");
}
void CBattleSkillsWindow_Win::ClearSkillIcons()
{
    GameUnbuilt("CBattleSkillsWindow_Win::ClearSkillIcons");
}
