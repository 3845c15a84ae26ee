#include "ui/windows/battle/CBattleDeathWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleDeathWindow::CBattleDeathWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleDeathWindow::~CBattleDeathWindow() = default;

bool CBattleDeathWindow::OnEscape()
{
    return false;
}
void CBattleDeathWindow::ApplyTexts() {}
void CBattleDeathWindow::OnShow()
{
    GameUnbuilt("CBattleDeathWindow::OnShow");
}
void CBattleDeathWindow::OnHide()
{
    GameUnbuilt("CBattleDeathWindow::OnHide");
}
void CBattleDeathWindow::Refresh()
{
    GameUnbuilt("CBattleDeathWindow::Refresh");
}
void CBattleDeathWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleDeathWindow::OnEvent");
}
