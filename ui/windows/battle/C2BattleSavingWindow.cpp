#include "ui/windows/battle/C2BattleSavingWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleSavingWindow::C2BattleSavingWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2BattleSavingWindow::~C2BattleSavingWindow() = default;

bool C2BattleSavingWindow::OnEscape()
{
    return false;
}
void C2BattleSavingWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleSavingWindow::Update");
}
void C2BattleSavingWindow::ApplyTexts() {}
void C2BattleSavingWindow::OnShow()
{
    GameUnbuilt("C2BattleSavingWindow::OnShow");
}
