#include "ui/windows/battle/CBattleMsgBoxWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleMsgBoxWindow::CBattleMsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleMsgBoxWindow::~CBattleMsgBoxWindow() = default;

bool CBattleMsgBoxWindow::OnEscape()
{
    return false;
}
bool CBattleMsgBoxWindow::OnEnter()
{
    GameUnbuilt("CBattleMsgBoxWindow::OnEnter");
}
void CBattleMsgBoxWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleMsgBoxWindow::Update");
}
void CBattleMsgBoxWindow::ApplyTexts() {}
void CBattleMsgBoxWindow::OnMessage176(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("CBattleMsgBoxWindow::OnMessage176");
}

// The message queue comes with the box's own behaviour; until then nothing is
// ever queued, so there is nothing to bring up and the box stays closed.
void CBattleMsgBoxWindow::ShowFront()
{
    GameLeastForm("CBattleMsgBoxWindow::ShowFront");
}
