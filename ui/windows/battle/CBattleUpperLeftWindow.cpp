#include "ui/windows/battle/CBattleUpperLeftWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleUpperLeftWindow::CBattleUpperLeftWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleUpperLeftWindow::~CBattleUpperLeftWindow() = default;

bool CBattleUpperLeftWindow::OnEscape()
{
    return false;
}
void CBattleUpperLeftWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleUpperLeftWindow::Update");
}
void CBattleUpperLeftWindow::ApplyTexts() {}
void CBattleUpperLeftWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleUpperLeftWindow::OnEvent");
}
