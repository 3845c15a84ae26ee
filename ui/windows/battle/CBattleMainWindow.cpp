#include "ui/windows/battle/CBattleMainWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleMainWindow::CBattleMainWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleMainWindow::~CBattleMainWindow() = default;

void CBattleMainWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleMainWindow::Update");
}
void CBattleMainWindow::ApplyTexts() {}
void CBattleMainWindow::UpdateSkillBar(float) {}
void CBattleMainWindow::UpdatePotionAnimation(float) {}
void CBattleMainWindow::UpdateLevelUpAnimation(float) {}
void CBattleMainWindow::UpdatePowerUpCombo(float) {}
void CBattleMainWindow::UpdatePopupLayout() {}
void CBattleMainWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleMainWindow::OnEvent");
}

void CBattleMainWindow::StartPotionAnimation()
{
    GameUnbuilt("CBattleMainWindow::StartPotionAnimation");
}
void CBattleMainWindow::StartLevelUpAnimation()
{
    GameUnbuilt("CBattleMainWindow::StartLevelUpAnimation");
}
float CBattleMainWindow::TakeElapsedMs()
{
    GameUnbuilt("CBattleMainWindow::TakeElapsedMs");
}
