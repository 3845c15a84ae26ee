#include "ui/windows/battle/CBattleSkillsWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleSkillsWindow::CBattleSkillsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleSkillsWindow::~CBattleSkillsWindow() = default;

void CBattleSkillsWindow::OnReset()
{
    GameUnbuilt("CBattleSkillsWindow::OnReset");
}
bool CBattleSkillsWindow::OnEscape()
{
    return false;
}
void CBattleSkillsWindow::ApplyTexts() {}
void CBattleSkillsWindow::OnShow()
{
    GameUnbuilt("CBattleSkillsWindow::OnShow");
}
void CBattleSkillsWindow::OnHide()
{
    GameUnbuilt("CBattleSkillsWindow::OnHide");
}
void CBattleSkillsWindow::Refresh()
{
    GameUnbuilt("CBattleSkillsWindow::Refresh");
}
void CBattleSkillsWindow::SetTab(int32_t)
{
    GameUnbuilt("CBattleSkillsWindow::SetTab");
}
void CBattleSkillsWindow::SetGroup(int32_t, bool)
{
    GameUnbuilt("CBattleSkillsWindow::SetGroup");
}
void CBattleSkillsWindow::UpdatePage() {}
bool CBattleSkillsWindow::GetSpellIconDesc(int32_t, C2String&, A2Array<SSpellDesc>&) const
{
    GameUnbuilt("CBattleSkillsWindow::GetSpellIconDesc");
}
void CBattleSkillsWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleSkillsWindow::OnEvent");
}

// Asked by the skill tooltip; the skills window's own issue fills it.
bool CBattleSkillsWindow::CanUnlearn(uint32_t, int32_t)
{
    GameUnbuilt("CBattleSkillsWindow::CanUnlearn");
}
