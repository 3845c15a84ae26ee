#include "ui/windows/menu/CMenuGameListWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuGameListWindow::CMenuGameListWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuGameListWindow::~CMenuGameListWindow() = default;

bool CMenuGameListWindow::OnEscape()
{
    return false;
}
void CMenuGameListWindow::ApplyTexts() {}
