#include "ui/windows/menu/CMenuNewsWindow.h"

#include "foundation/GameUnbuilt.h"

CMenuNewsWindow::CMenuNewsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuNewsWindow::~CMenuNewsWindow() = default;

bool CMenuNewsWindow::OnEscape()
{
    return false;
}
bool CMenuNewsWindow::OnEnter()
{
    GameUnbuilt("CMenuNewsWindow::OnEnter");
}
void CMenuNewsWindow::ApplyTexts() {}

void CMenuNewsWindow::AddNews(int32_t /*newsId*/)
{
    GameUnbuilt("CMenuNewsWindow::AddNews");
}
