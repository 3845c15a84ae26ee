#include "ui/windows/menu/C2MsgBoxWindow.h"

#include "foundation/GameUnbuilt.h"

C2MsgBoxWindow::C2MsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2MsgBoxWindow::~C2MsgBoxWindow() = default;

bool C2MsgBoxWindow::OnEscape()
{
    return false;
}
bool C2MsgBoxWindow::OnEnter()
{
    GameUnbuilt("C2MsgBoxWindow::OnEnter");
}
void C2MsgBoxWindow::ApplyTexts() {}
void C2MsgBoxWindow::OnMessage176(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2MsgBoxWindow::OnMessage176");
}
