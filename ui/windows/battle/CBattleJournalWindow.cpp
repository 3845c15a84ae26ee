#include "ui/windows/battle/CBattleJournalWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleJournalWindow::CBattleJournalWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleJournalWindow::~CBattleJournalWindow() = default;

void CBattleJournalWindow::OnReset()
{
    GameUnbuilt("CBattleJournalWindow::OnReset");
}
bool CBattleJournalWindow::OnEscape()
{
    return false;
}
void CBattleJournalWindow::ApplyTexts() {}
void CBattleJournalWindow::OnShow()
{
    GameUnbuilt("CBattleJournalWindow::OnShow");
}
void CBattleJournalWindow::OnHide()
{
    GameUnbuilt("CBattleJournalWindow::OnHide");
}
void CBattleJournalWindow::Refresh()
{
    GameUnbuilt("CBattleJournalWindow::Refresh");
}
void CBattleJournalWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleJournalWindow::OnEvent");
}
