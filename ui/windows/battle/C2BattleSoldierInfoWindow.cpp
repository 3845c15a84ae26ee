#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleSoldierInfoWindow::C2BattleSoldierInfoWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2BattleSoldierInfoWindow::~C2BattleSoldierInfoWindow() = default;

void C2BattleSoldierInfoWindow::OnReset()
{
    GameUnbuilt("C2BattleSoldierInfoWindow::OnReset");
}
bool C2BattleSoldierInfoWindow::OnEscape()
{
    return false;
}
void C2BattleSoldierInfoWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleSoldierInfoWindow::Update");
}
void C2BattleSoldierInfoWindow::ApplyTexts() {}
void C2BattleSoldierInfoWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleSoldierInfoWindow::OnEvent");
}
