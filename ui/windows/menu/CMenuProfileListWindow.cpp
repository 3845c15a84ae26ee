#include "ui/windows/menu/CMenuProfileListWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuProfileListWindow::CMenuProfileListWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuProfileListWindow::~CMenuProfileListWindow() = default;

bool CMenuProfileListWindow::OnEscape()
{
    return false;
}
void CMenuProfileListWindow::ApplyTexts() {}
void CMenuProfileListWindow::OnShow()
{
    GameUnbuilt("CMenuProfileListWindow::OnShow");
}
