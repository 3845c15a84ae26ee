#include "ui/windows/lair/CBattlePerkWindow.h"

#include "foundation/GameUnbuilt.h"

CBattlePerkWindow::CBattlePerkWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattlePerkWindow::~CBattlePerkWindow() = default;

void CBattlePerkWindow::OnReset()
{
    GameUnbuilt("CBattlePerkWindow::OnReset");
}
bool CBattlePerkWindow::OnEscape()
{
    return false;
}
void CBattlePerkWindow::ApplyTexts() {}
void CBattlePerkWindow::OnShow()
{
    GameUnbuilt("CBattlePerkWindow::OnShow");
}
void CBattlePerkWindow::OnHide()
{
    GameUnbuilt("CBattlePerkWindow::OnHide");
}
void CBattlePerkWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattlePerkWindow::OnEvent");
}
