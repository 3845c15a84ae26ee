#include "ui/windows/battle/C2BattlePauseWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattlePauseWindow::C2BattlePauseWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2BattlePauseWindow::~C2BattlePauseWindow() = default;

bool C2BattlePauseWindow::OnEscape()
{
    return false;
}
void C2BattlePauseWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattlePauseWindow::Update");
}
void C2BattlePauseWindow::ApplyTexts() {}
