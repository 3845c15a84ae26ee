#include "ui/windows/lair/CBattleResetAbilityWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleResetAbilityWindow::CBattleResetAbilityWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleResetAbilityWindow::~CBattleResetAbilityWindow() = default;

bool CBattleResetAbilityWindow::OnEscape()
{
    return false;
}
void CBattleResetAbilityWindow::ApplyTexts() {}
void CBattleResetAbilityWindow::OnShow()
{
    GameUnbuilt("CBattleResetAbilityWindow::OnShow");
}
void CBattleResetAbilityWindow::OnHide()
{
    GameUnbuilt("CBattleResetAbilityWindow::OnHide");
}
void CBattleResetAbilityWindow::RequestAutoSave()
{
    GameUnbuilt("CBattleResetAbilityWindow::RequestAutoSave");
}
void CBattleResetAbilityWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleResetAbilityWindow::OnEvent");
}
