#include "ui/windows/menu/CMenuMsgBoxWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuMsgBoxWindow::CMenuMsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuMsgBoxWindow::~CMenuMsgBoxWindow() = default;

bool CMenuMsgBoxWindow::OnEscape()
{
    return false;
}
bool CMenuMsgBoxWindow::OnEnter()
{
    GameUnbuilt("CMenuMsgBoxWindow::OnEnter");
}
void CMenuMsgBoxWindow::ApplyTexts() {}
