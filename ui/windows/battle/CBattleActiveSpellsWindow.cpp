#include "ui/windows/battle/CBattleActiveSpellsWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleActiveSpellsWindow::CBattleActiveSpellsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleActiveSpellsWindow::~CBattleActiveSpellsWindow() = default;

bool CBattleActiveSpellsWindow::OnEscape()
{
    return false;
}
void CBattleActiveSpellsWindow::OnNotify(uint32_t, C2UIPopup*)
{
    GameUnbuilt("CBattleActiveSpellsWindow::OnNotify");
}
void CBattleActiveSpellsWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleActiveSpellsWindow::Update");
}
void CBattleActiveSpellsWindow::ApplyTexts() {}
