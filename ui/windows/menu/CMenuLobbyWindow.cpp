#include "ui/windows/menu/CMenuLobbyWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuLobbyWindow::CMenuLobbyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuLobbyWindow::~CMenuLobbyWindow() = default;

bool CMenuLobbyWindow::OnEscape()
{
    return false;
}
void CMenuLobbyWindow::ApplyTexts() {}
