#include "ui/windows/menu/CMenuLobbyWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuLobbyWindow::CMenuLobbyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuLobbyWindow::~CMenuLobbyWindow() = default;

bool CMenuLobbyWindow::OnEscape()
{
    return false;
}
void CMenuLobbyWindow::ApplyTexts() {}

// The lobby's member list, its refresh from the users and its chat are built
// with the window; until then the messages that feed them change nothing here.
void CMenuLobbyWindow::AddChatLine(const C2String&) { GameLeastForm("CMenuLobbyWindow::AddChatLine"); }

void CMenuLobbyWindow::Refresh() { GameLeastForm("CMenuLobbyWindow::Refresh"); }

void CMenuLobbyWindow::UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>&)
{
    GameLeastForm("CMenuLobbyWindow::UpdateMembers");
}
