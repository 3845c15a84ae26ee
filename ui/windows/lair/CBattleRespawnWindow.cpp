#include "ui/windows/lair/CBattleRespawnWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleRespawnWindow::CBattleRespawnWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleRespawnWindow::~CBattleRespawnWindow() = default;

bool CBattleRespawnWindow::OnEscape()
{
    return false;
}
void CBattleRespawnWindow::ApplyTexts() {}
bool CBattleRespawnWindow::CanShow(bool)
{
    GameUnbuilt("CBattleRespawnWindow::CanShow");
}
void CBattleRespawnWindow::OnShow()
{
    GameUnbuilt("CBattleRespawnWindow::OnShow");
}
void CBattleRespawnWindow::OnHide()
{
    GameUnbuilt("CBattleRespawnWindow::OnHide");
}
void CBattleRespawnWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleRespawnWindow::OnEvent");
}
