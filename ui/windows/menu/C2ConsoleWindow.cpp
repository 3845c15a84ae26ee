#include "ui/windows/menu/C2ConsoleWindow.h"

#include "foundation/GameUnbuilt.h"

C2ConsoleWindow::C2ConsoleWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2ConsoleWindow::~C2ConsoleWindow() = default;

bool C2ConsoleWindow::OnEscape()
{
    return false;
}
void C2ConsoleWindow::ApplyTexts() {}
void C2ConsoleWindow::OnShow()
{
    GameUnbuilt("C2ConsoleWindow::OnShow");
}
void C2ConsoleWindow::OnHide()
{
    GameUnbuilt("C2ConsoleWindow::OnHide");
}
