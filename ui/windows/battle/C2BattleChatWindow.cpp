#include "ui/windows/battle/C2BattleChatWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleChatWindow::C2BattleChatWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2BattleChatWindow::~C2BattleChatWindow() = default;

bool C2BattleChatWindow::OnEscape()
{
    return false;
}
void C2BattleChatWindow::UpdateVisible(float)
{
    GameUnbuilt("C2BattleChatWindow::UpdateVisible");
}
void C2BattleChatWindow::ApplyTexts() {}
void C2BattleChatWindow::OnShow()
{
    GameUnbuilt("C2BattleChatWindow::OnShow");
}
void C2BattleChatWindow::OnHide()
{
    GameUnbuilt("C2BattleChatWindow::OnHide");
}

void C2BattleChatWindow::StartTyping(const C2String&) { GameUnbuilt("C2BattleChatWindow::StartTyping"); }
