#include "ui/windows/battle/CBattleCenterEventWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleCenterEventWindow::CBattleCenterEventWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleCenterEventWindow::~CBattleCenterEventWindow() = default;

bool CBattleCenterEventWindow::OnEscape()
{
    return false;
}
void CBattleCenterEventWindow::UpdateVisible(float)
{
    GameUnbuilt("CBattleCenterEventWindow::UpdateVisible");
}
void CBattleCenterEventWindow::ApplyTexts() {}
void CBattleCenterEventWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleCenterEventWindow::OnEvent");
}
