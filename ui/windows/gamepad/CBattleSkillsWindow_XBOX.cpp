#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleSkillsWindow_XBOX::CBattleSkillsWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleSkillsWindow(manager, windowId)
{
}

CBattleSkillsWindow_XBOX::~CBattleSkillsWindow_XBOX() = default;

void CBattleSkillsWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleSkillsWindow_XBOX::Update");
}
void CBattleSkillsWindow_XBOX::ApplyTexts() {}
void CBattleSkillsWindow_XBOX::UpdatePage()
{
    GameUnbuilt("CBattleSkillsWindow_XBOX::UpdatePage");
}
void CBattleSkillsWindow_XBOX::BuildSkillTree(bool)
{
    GameUnbuilt("CBattleSkillsWindow_XBOX::BuildSkillTree");
}
int32_t CBattleSkillsWindow_XBOX::ClearSkillIcons()
{
    GameUnbuilt("CBattleSkillsWindow_XBOX::ClearSkillIcons");
}
