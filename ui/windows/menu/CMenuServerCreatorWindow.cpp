#include "ui/windows/menu/CMenuServerCreatorWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuServerCreatorWindow::CMenuServerCreatorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuServerCreatorWindow::~CMenuServerCreatorWindow() = default;

bool CMenuServerCreatorWindow::OnEscape()
{
    return false;
}
void CMenuServerCreatorWindow::ApplyTexts() {}
void CMenuServerCreatorWindow::OnShow()
{
    GameUnbuilt("CMenuServerCreatorWindow::OnShow");
}
