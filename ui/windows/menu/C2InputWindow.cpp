#include "ui/windows/menu/C2InputWindow.h"

#include "foundation/GameUnbuilt.h"

C2InputWindow::C2InputWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2InputWindow::~C2InputWindow() = default;

bool C2InputWindow::OnEscape()
{
    return false;
}
bool C2InputWindow::OnEnter()
{
    GameUnbuilt("C2InputWindow::OnEnter");
}
void C2InputWindow::ApplyTexts() {}
void C2InputWindow::OnShow()
{
    GameUnbuilt("C2InputWindow::OnShow");
}
