#include "ui/windows/battle/CBattleLowerLeftWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleLowerLeftWindow::CBattleLowerLeftWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleLowerLeftWindow::~CBattleLowerLeftWindow() = default;

bool CBattleLowerLeftWindow::OnEscape()
{
    return false;
}
void CBattleLowerLeftWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleLowerLeftWindow::Update");
}
void CBattleLowerLeftWindow::ApplyTexts() {}
void CBattleLowerLeftWindow::Refresh()
{
    GameUnbuilt("CBattleLowerLeftWindow::Refresh");
}
void CBattleLowerLeftWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleLowerLeftWindow::OnEvent");
}
