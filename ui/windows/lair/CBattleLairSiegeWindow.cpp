#include "ui/windows/lair/CBattleLairSiegeWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleLairSiegeWindow::CBattleLairSiegeWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleLairSiegeWindow::~CBattleLairSiegeWindow() = default;

bool CBattleLairSiegeWindow::OnEscape()
{
    return false;
}
void CBattleLairSiegeWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleLairSiegeWindow::Update");
}
void CBattleLairSiegeWindow::ApplyTexts() {}
