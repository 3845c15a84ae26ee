#include "ui/windows/menu/CMenuDLCWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuDLCWindow::CMenuDLCWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuDLCWindow::~CMenuDLCWindow() = default;

bool CMenuDLCWindow::OnEscape()
{
    return false;
}
void CMenuDLCWindow::ApplyTexts() {}
void CMenuDLCWindow::OnShow()
{
    GameUnbuilt("CMenuDLCWindow::OnShow");
}
