#include "ui/windows/lair/CBattleTrapSlotsWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleTrapSlotsWindow::CBattleTrapSlotsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleTrapSlotsWindow::~CBattleTrapSlotsWindow() = default;

bool CBattleTrapSlotsWindow::OnEscape()
{
    return false;
}
void CBattleTrapSlotsWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleTrapSlotsWindow::Update");
}
void CBattleTrapSlotsWindow::ApplyTexts() {}
bool CBattleTrapSlotsWindow::CanShow(bool)
{
    GameUnbuilt("CBattleTrapSlotsWindow::CanShow");
}
void CBattleTrapSlotsWindow::OnShow()
{
    GameUnbuilt("CBattleTrapSlotsWindow::OnShow");
}
void CBattleTrapSlotsWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleTrapSlotsWindow::OnEvent");
}
