/*
 * Answers the skill-bar calls of the HUD without building, drawing or assigning anything: each
 * body passes its own qualified name to GameLeastForm or GameUnbuilt. The refresh, animation and
 * tooltip methods use the first, the five click handlers the second, and no member of the window
 * is read or written.
 */
#include "ui/windows/mouse/CBattleMainWindow_Win.h"

#include "foundation/GameUnbuilt.h"

// The skill bar's elements come with its own build; until then the HUD has none.
void CBattleMainWindow_Win::CreateSkillBarElements()
{
    GameLeastForm("CBattleMainWindow_Win::CreateSkillBarElements");
}
void CBattleMainWindow_Win::RefreshSkillBar(CHero*)
{
    GameLeastForm("CBattleMainWindow_Win::RefreshSkillBar");
}
void CBattleMainWindow_Win::UpdatePowerUpCombo(float)
{
    GameLeastForm("CBattleMainWindow_Win::UpdatePowerUpCombo");
}
// Returns false for every index and leaves the text argument untouched, so a caller must take its
// tooltip from elsewhere, even for indexes 30 to 43.
bool CBattleMainWindow_Win::BuildSkillBarText(uint32_t, C2String&)
{
    GameLeastForm("CBattleMainWindow_Win::BuildSkillBarText");
    return false;
}
void CBattleMainWindow_Win::OnBuffSlotClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnBuffSlotClicked");
}
void CBattleMainWindow_Win::OnBuffSlotRightClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnBuffSlotRightClicked");
}
void CBattleMainWindow_Win::OnSkillSlotClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnSkillSlotClicked");
}
void CBattleMainWindow_Win::OnPowerupClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnPowerupClicked");
}
void CBattleMainWindow_Win::OnPowerupRightClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMainWindow_Win::OnPowerupRightClicked");
}
