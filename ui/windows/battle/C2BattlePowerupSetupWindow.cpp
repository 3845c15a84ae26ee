#include "ui/windows/battle/C2BattlePowerupSetupWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattlePowerupSetupWindow::C2BattlePowerupSetupWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

C2BattlePowerupSetupWindow::~C2BattlePowerupSetupWindow() = default;

bool C2BattlePowerupSetupWindow::OnEscape()
{
    return false;
}
void C2BattlePowerupSetupWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattlePowerupSetupWindow::Update");
}
void C2BattlePowerupSetupWindow::ApplyTexts() {}
void C2BattlePowerupSetupWindow::OnShow()
{
    GameUnbuilt("C2BattlePowerupSetupWindow::OnShow");
}
void C2BattlePowerupSetupWindow::OnHide()
{
    GameUnbuilt("C2BattlePowerupSetupWindow::OnHide");
}
void C2BattlePowerupSetupWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattlePowerupSetupWindow::OnEvent");
}
