#include "ui/windows/battle/C2BattleActionSelectorWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleActionSelectorWindow::C2BattleActionSelectorWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
}

C2BattleActionSelectorWindow::~C2BattleActionSelectorWindow() = default;

void C2BattleActionSelectorWindow::OnReset()
{
    GameUnbuilt("C2BattleActionSelectorWindow::OnReset");
}
bool C2BattleActionSelectorWindow::OnEscape()
{
    return false;
}
void C2BattleActionSelectorWindow::OnNotify(uint32_t, C2UIPopup*)
{
    GameUnbuilt("C2BattleActionSelectorWindow::OnNotify");
}
void C2BattleActionSelectorWindow::ApplyTexts() {}
void C2BattleActionSelectorWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleActionSelectorWindow::OnEvent");
}
void C2BattleActionSelectorWindow::Fill(int32_t)
{
    GameUnbuilt("C2BattleActionSelectorWindow::Fill");
}
void C2BattleActionSelectorWindow::AssignToSlot(int32_t) { GameUnbuilt("C2BattleActionSelectorWindow::AssignToSlot"); }
