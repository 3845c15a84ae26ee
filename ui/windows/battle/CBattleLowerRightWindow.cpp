#include "ui/windows/battle/CBattleLowerRightWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleLowerRightWindow::CBattleLowerRightWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleLowerRightWindow::~CBattleLowerRightWindow() = default;

bool CBattleLowerRightWindow::OnEscape()
{
    return false;
}
void CBattleLowerRightWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleLowerRightWindow::Update");
}
void CBattleLowerRightWindow::ApplyTexts() {}
void CBattleLowerRightWindow::Refresh()
{
    GameUnbuilt("CBattleLowerRightWindow::Refresh");
}
void CBattleLowerRightWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleLowerRightWindow::OnEvent");
}
