#include "ui/windows/mouse/CBattleMainWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleMainWindow_Win::CBattleMainWindow_Win(C2UI* manager, uint32_t windowId) : CBattleMainWindow(manager, windowId) {}

CBattleMainWindow_Win::~CBattleMainWindow_Win() = default;

bool CBattleMainWindow_Win::OnEscape()
{
    return false;
}
void CBattleMainWindow_Win::OnNotify(uint32_t, C2UIPopup*)
{
    GameUnbuilt("CBattleMainWindow_Win::OnNotify");
}
void CBattleMainWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleMainWindow_Win::Update");
}
void CBattleMainWindow_Win::ApplyTexts() {}
void CBattleMainWindow_Win::UpdateSkillBar(float)
{
    GameUnbuilt("CBattleMainWindow_Win::UpdateSkillBar");
}
void CBattleMainWindow_Win::UpdatePotionAnimation(float)
{
    GameUnbuilt("CBattleMainWindow_Win::UpdatePotionAnimation");
}
void CBattleMainWindow_Win::UpdateLevelUpAnimation(float)
{
    GameUnbuilt("CBattleMainWindow_Win::UpdateLevelUpAnimation");
}
void CBattleMainWindow_Win::UpdateTexts(uint32_t)
{
    GameUnbuilt("CBattleMainWindow_Win::UpdateTexts");
}
