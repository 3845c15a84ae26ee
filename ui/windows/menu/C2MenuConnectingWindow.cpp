#include "ui/windows/menu/C2MenuConnectingWindow.h"

#include "foundation/GameUnbuilt.h"

C2MenuConnectingWindow::C2MenuConnectingWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2MenuConnectingWindow::~C2MenuConnectingWindow() = default;

bool C2MenuConnectingWindow::OnEscape()
{
    return false;
}
void C2MenuConnectingWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2MenuConnectingWindow::Update");
}
void C2MenuConnectingWindow::ApplyTexts() {}
void C2MenuConnectingWindow::OnShow()
{
    GameUnbuilt("C2MenuConnectingWindow::OnShow");
}
void C2MenuConnectingWindow::OnHide()
{
    GameUnbuilt("C2MenuConnectingWindow::OnHide");
}
