#include "ui/windows/lair/CBattleInkMonsterWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleInkMonsterWindow::CBattleInkMonsterWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleInkMonsterWindow::~CBattleInkMonsterWindow() = default;

bool CBattleInkMonsterWindow::OnEscape()
{
    return false;
}
void CBattleInkMonsterWindow::UpdateVisible(float)
{
    GameUnbuilt("CBattleInkMonsterWindow::UpdateVisible");
}
void CBattleInkMonsterWindow::ApplyTexts() {}
void CBattleInkMonsterWindow::OnShow()
{
    GameUnbuilt("CBattleInkMonsterWindow::OnShow");
}
void CBattleInkMonsterWindow::OnHide()
{
    GameUnbuilt("CBattleInkMonsterWindow::OnHide");
}
void CBattleInkMonsterWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleInkMonsterWindow::OnEvent");
}
bool CBattleInkMonsterWindow::PutArtifact(CArtifact*, int32_t)
{
    GameUnbuilt("CBattleInkMonsterWindow::PutArtifact");
}
