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
bool CBattleMainWindow_Win::UpdateTexts(uint32_t)
{
    GameUnbuilt("CBattleMainWindow_Win::UpdateTexts");
}
void CBattleMainWindow_Win::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleMainWindow_Win::OnEvent");
}
void CBattleMainWindow_Win::RefreshPotionCount(int32_t)
{
    GameUnbuilt("CBattleMainWindow_Win::RefreshPotionCount");
}
void CBattleMainWindow_Win::OnPowerupComboClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnPowerupComboClicked");
}
void CBattleMainWindow_Win::OnTownPortalClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnTownPortalClicked");
}
void CBattleMainWindow_Win::OnPotionClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnPotionClicked");
}
void CBattleMainWindow_Win::RefreshStatus(float)
{
    GameUnbuilt("CBattleMainWindow_Win::RefreshStatus");
}
void CBattleMainWindow_Win::AdvanceSpin(bool&, float&, float, const uint32_t*, const float*, int32_t)
{
    GameUnbuilt("CBattleMainWindow_Win::AdvanceSpin");
}
int32_t CBattleMainWindow_Win::CountPotions(int32_t)
{
    GameUnbuilt("CBattleMainWindow_Win::CountPotions");
}

float CBattleMainWindow_Win::s_fShownLife = 0.0f;
float CBattleMainWindow_Win::s_fShownMana = 0.0f;
