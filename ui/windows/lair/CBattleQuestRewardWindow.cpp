#include "ui/windows/lair/CBattleQuestRewardWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleQuestRewardWindow::CBattleQuestRewardWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleQuestRewardWindow::~CBattleQuestRewardWindow() = default;

bool CBattleQuestRewardWindow::OnEscape()
{
    return false;
}
void CBattleQuestRewardWindow::ApplyTexts() {}
void CBattleQuestRewardWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleQuestRewardWindow::OnEvent");
}
