#include "ui/windows/lair/CBattleArtifactForgeWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleArtifactForgeWindow::CBattleArtifactForgeWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

CBattleArtifactForgeWindow::~CBattleArtifactForgeWindow() = default;

bool CBattleArtifactForgeWindow::OnEscape()
{
    return false;
}
void CBattleArtifactForgeWindow::UpdateVisible(float)
{
    GameUnbuilt("CBattleArtifactForgeWindow::UpdateVisible");
}
void CBattleArtifactForgeWindow::ApplyTexts() {}
void CBattleArtifactForgeWindow::OnShow()
{
    GameUnbuilt("CBattleArtifactForgeWindow::OnShow");
}
void CBattleArtifactForgeWindow::OnHide()
{
    GameUnbuilt("CBattleArtifactForgeWindow::OnHide");
}
void CBattleArtifactForgeWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleArtifactForgeWindow::OnEvent");
}
bool CBattleArtifactForgeWindow::CanPutArtifact(CArtifact*, int32_t)
{
    GameUnbuilt("CBattleArtifactForgeWindow::CanPutArtifact");
}
void CBattleArtifactForgeWindow::ClearSlot(int32_t)
{
    GameUnbuilt("CBattleArtifactForgeWindow::ClearSlot");
}
bool CBattleArtifactForgeWindow::Contains(CArtifact*)
{
    GameUnbuilt("CBattleArtifactForgeWindow::Contains");
}
int32_t CBattleArtifactForgeWindow::FindSlot(CArtifact*)
{
    GameUnbuilt("CBattleArtifactForgeWindow::FindSlot");
}
bool CBattleArtifactForgeWindow::PutArtifact(CArtifact*, int32_t)
{
    GameUnbuilt("CBattleArtifactForgeWindow::PutArtifact");
}
