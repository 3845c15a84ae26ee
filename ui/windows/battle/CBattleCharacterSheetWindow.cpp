#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleCharacterSheetWindow::CBattleCharacterSheetWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

CBattleCharacterSheetWindow::~CBattleCharacterSheetWindow() = default;

void CBattleCharacterSheetWindow::OnReset()
{
    GameUnbuilt("CBattleCharacterSheetWindow::OnReset");
}
bool CBattleCharacterSheetWindow::OnEscape()
{
    return false;
}
void CBattleCharacterSheetWindow::ApplyTexts() {}
void CBattleCharacterSheetWindow::OnShow()
{
    GameUnbuilt("CBattleCharacterSheetWindow::OnShow");
}
void CBattleCharacterSheetWindow::OnHide()
{
    GameUnbuilt("CBattleCharacterSheetWindow::OnHide");
}
void CBattleCharacterSheetWindow::Refresh(bool)
{
    GameUnbuilt("CBattleCharacterSheetWindow::Refresh");
}
void CBattleCharacterSheetWindow::UpdateValues() {}
void CBattleCharacterSheetWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleCharacterSheetWindow::OnEvent");
}
