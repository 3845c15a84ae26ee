#include "ui/windows/battle/CBattleMenuWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleMenuWindow::CBattleMenuWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleMenuWindow::~CBattleMenuWindow() = default;

bool CBattleMenuWindow::OnEscape()
{
    return false;
}
void CBattleMenuWindow::ApplyTexts() {}
void CBattleMenuWindow::OnShow()
{
    GameUnbuilt("CBattleMenuWindow::OnShow");
}
void CBattleMenuWindow::OnHide()
{
    GameUnbuilt("CBattleMenuWindow::OnHide");
}
