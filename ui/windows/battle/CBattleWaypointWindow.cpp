#include "ui/windows/battle/CBattleWaypointWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleWaypointWindow::CBattleWaypointWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleWaypointWindow::~CBattleWaypointWindow() = default;

bool CBattleWaypointWindow::OnEscape()
{
    return false;
}
void CBattleWaypointWindow::ApplyTexts() {}
void CBattleWaypointWindow::OnShow()
{
    GameUnbuilt("CBattleWaypointWindow::OnShow");
}
void CBattleWaypointWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleWaypointWindow::OnEvent");
}
