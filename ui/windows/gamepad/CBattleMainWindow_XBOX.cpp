#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleMainWindow_XBOX::CBattleMainWindow_XBOX(C2UI* manager, uint32_t windowId) : CBattleMainWindow(manager, windowId)
{
}

CBattleMainWindow_XBOX::~CBattleMainWindow_XBOX() = default;

bool CBattleMainWindow_XBOX::OnEscape()
{
    return false;
}
void CBattleMainWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleMainWindow_XBOX::Update");
}
void CBattleMainWindow_XBOX::ApplyTexts() {}
void CBattleMainWindow_XBOX::UpdateSkillBar(float)
{
    GameUnbuilt("CBattleMainWindow_XBOX::UpdateSkillBar");
}
void CBattleMainWindow_XBOX::UpdatePotionAnimation(float)
{
    GameUnbuilt("CBattleMainWindow_XBOX::UpdatePotionAnimation");
}
void CBattleMainWindow_XBOX::UpdateLevelUpAnimation(float)
{
    GameUnbuilt("CBattleMainWindow_XBOX::UpdateLevelUpAnimation");
}
void CBattleMainWindow_XBOX::UpdatePopupLayout()
{
    GameUnbuilt("CBattleMainWindow_XBOX::UpdatePopupLayout");
}
void CBattleMainWindow_XBOX::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleMainWindow_XBOX::OnEvent");
}

void CBattleMainWindow_XBOX::SetPopupOpen(bool) { GameUnbuilt("CBattleMainWindow_XBOX::SetPopupOpen"); }
