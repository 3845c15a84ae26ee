#include "ui/windows/lair/CBattleTrapLearnWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleTrapLearnWindow::CBattleTrapLearnWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleTrapLearnWindow::~CBattleTrapLearnWindow() = default;

bool CBattleTrapLearnWindow::OnEscape()
{
    return false;
}
void CBattleTrapLearnWindow::ApplyTexts() {}
bool CBattleTrapLearnWindow::CanShow(bool)
{
    GameUnbuilt("CBattleTrapLearnWindow::CanShow");
}
void CBattleTrapLearnWindow::OnShow()
{
    GameUnbuilt("CBattleTrapLearnWindow::OnShow");
}
void CBattleTrapLearnWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleTrapLearnWindow::OnEvent");
}
