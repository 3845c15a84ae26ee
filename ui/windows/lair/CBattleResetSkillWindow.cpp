#include "ui/windows/lair/CBattleResetSkillWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleResetSkillWindow::CBattleResetSkillWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleResetSkillWindow::~CBattleResetSkillWindow() = default;

bool CBattleResetSkillWindow::OnEscape()
{
    return false;
}
void CBattleResetSkillWindow::ApplyTexts() {}
void CBattleResetSkillWindow::OnShow()
{
    GameUnbuilt("CBattleResetSkillWindow::OnShow");
}
void CBattleResetSkillWindow::OnHide()
{
    GameUnbuilt("CBattleResetSkillWindow::OnHide");
}
void CBattleResetSkillWindow::RequestAutoSave()
{
    GameUnbuilt("CBattleResetSkillWindow::RequestAutoSave");
}
void CBattleResetSkillWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleResetSkillWindow::OnEvent");
}
