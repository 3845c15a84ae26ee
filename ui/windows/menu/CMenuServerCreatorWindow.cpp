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

void CMenuServerCreatorWindow::SetStartParameters(const C2String& /*saveName*/, const C2String& /*scenario*/)
{
    GameUnbuilt("CMenuServerCreatorWindow::SetStartParameters");
}
