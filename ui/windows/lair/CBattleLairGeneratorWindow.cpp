#include "ui/windows/lair/CBattleLairGeneratorWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleLairGeneratorWindow::CBattleLairGeneratorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

CBattleLairGeneratorWindow::~CBattleLairGeneratorWindow() = default;

bool CBattleLairGeneratorWindow::OnEscape()
{
    return false;
}
void CBattleLairGeneratorWindow::ApplyTexts() {}
void CBattleLairGeneratorWindow::OnShow()
{
    GameUnbuilt("CBattleLairGeneratorWindow::OnShow");
}
void CBattleLairGeneratorWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleLairGeneratorWindow::OnEvent");
}
