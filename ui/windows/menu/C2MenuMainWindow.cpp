#include "ui/windows/menu/C2MenuMainWindow.h"

#include "foundation/GameUnbuilt.h"

C2MenuMainWindow::C2MenuMainWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2MenuMainWindow::~C2MenuMainWindow() = default;

bool C2MenuMainWindow::OnEscape()
{
    return false;
}
void C2MenuMainWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2MenuMainWindow::Update");
}
void C2MenuMainWindow::ApplyTexts() {}
void C2MenuMainWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2MenuMainWindow::OnEvent");
}
