#include "ui/windows/battle/CBattleVictoryWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleVictoryWindow::CBattleVictoryWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleVictoryWindow::~CBattleVictoryWindow() = default;

bool CBattleVictoryWindow::OnEscape()
{
    return false;
}
void CBattleVictoryWindow::ApplyTexts() {}
void CBattleVictoryWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleVictoryWindow::OnEvent");
}
