#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleHeroicDeedsWindow::CBattleHeroicDeedsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleHeroicDeedsWindow::~CBattleHeroicDeedsWindow() = default;

void CBattleHeroicDeedsWindow::OnReset()
{
    GameUnbuilt("CBattleHeroicDeedsWindow::OnReset");
}
bool CBattleHeroicDeedsWindow::OnEscape()
{
    return false;
}
void CBattleHeroicDeedsWindow::ApplyTexts() {}
void CBattleHeroicDeedsWindow::OnShow()
{
    GameUnbuilt("CBattleHeroicDeedsWindow::OnShow");
}
void CBattleHeroicDeedsWindow::ShowDeeds() {}
void CBattleHeroicDeedsWindow::FillDeeds()
{
    GameUnbuilt("CBattleHeroicDeedsWindow::FillDeeds");
}
void CBattleHeroicDeedsWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleHeroicDeedsWindow::OnEvent");
}
