#include "ui/windows/battle/CBattleMapWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleMapWindow::CBattleMapWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleMapWindow::~CBattleMapWindow() = default;

bool CBattleMapWindow::OnEscape()
{
    return false;
}
void CBattleMapWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleMapWindow::Update");
}
void CBattleMapWindow::ApplyTexts() {}
void CBattleMapWindow::OnShow()
{
    GameUnbuilt("CBattleMapWindow::OnShow");
}
void CBattleMapWindow::OnHide()
{
    GameUnbuilt("CBattleMapWindow::OnHide");
}
