#include "ui/windows/battle/CBattleActiveQuestWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleActiveQuestWindow::CBattleActiveQuestWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleActiveQuestWindow::~CBattleActiveQuestWindow() = default;

bool CBattleActiveQuestWindow::OnEscape()
{
    return false;
}
void CBattleActiveQuestWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleActiveQuestWindow::Update");
}
void CBattleActiveQuestWindow::ApplyTexts() {}
void CBattleActiveQuestWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleActiveQuestWindow::OnEvent");
}
