#include "ui/windows/battle/CBattleCompanionWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleCompanionWindow::CBattleCompanionWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleCompanionWindow::~CBattleCompanionWindow() = default;

void CBattleCompanionWindow::OnReset()
{
    GameUnbuilt("CBattleCompanionWindow::OnReset");
}
bool CBattleCompanionWindow::OnEscape()
{
    return false;
}
void CBattleCompanionWindow::ApplyTexts() {}
bool CBattleCompanionWindow::CanShow(bool)
{
    GameUnbuilt("CBattleCompanionWindow::CanShow");
}
void CBattleCompanionWindow::OnShow()
{
    GameUnbuilt("CBattleCompanionWindow::OnShow");
}
void CBattleCompanionWindow::OnHide()
{
    GameUnbuilt("CBattleCompanionWindow::OnHide");
}
void CBattleCompanionWindow::Refresh(bool)
{
    GameUnbuilt("CBattleCompanionWindow::Refresh");
}
void CBattleCompanionWindow::UpdateValues() {}
void CBattleCompanionWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleCompanionWindow::OnEvent");
}
