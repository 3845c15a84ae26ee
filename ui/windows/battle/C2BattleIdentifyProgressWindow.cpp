#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleIdentifyProgressWindow::C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
}

C2BattleIdentifyProgressWindow::~C2BattleIdentifyProgressWindow() = default;

bool C2BattleIdentifyProgressWindow::OnEscape()
{
    return false;
}
void C2BattleIdentifyProgressWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleIdentifyProgressWindow::Update");
}
void C2BattleIdentifyProgressWindow::ApplyTexts() {}
void C2BattleIdentifyProgressWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleIdentifyProgressWindow::OnEvent");
}
