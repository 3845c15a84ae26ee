#include "ui/windows/battle/CBattleInventoryWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleInventoryWindow::CBattleInventoryWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleInventoryWindow::~CBattleInventoryWindow() = default;

void CBattleInventoryWindow::OnReset()
{
    GameUnbuilt("CBattleInventoryWindow::OnReset");
}
bool CBattleInventoryWindow::OnEscape()
{
    return false;
}
void CBattleInventoryWindow::ApplyTexts() {}
void CBattleInventoryWindow::OnShow()
{
    GameUnbuilt("CBattleInventoryWindow::OnShow");
}
void CBattleInventoryWindow::OnHide()
{
    GameUnbuilt("CBattleInventoryWindow::OnHide");
}
void CBattleInventoryWindow::Refill() {}
void CBattleInventoryWindow::CancelDrag(bool) {}
void CBattleInventoryWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleInventoryWindow::OnEvent");
}
