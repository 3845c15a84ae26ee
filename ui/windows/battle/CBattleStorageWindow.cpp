#include "ui/windows/battle/CBattleStorageWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleStorageWindow::CBattleStorageWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleStorageWindow::~CBattleStorageWindow() = default;

void CBattleStorageWindow::OnReset()
{
    GameUnbuilt("CBattleStorageWindow::OnReset");
}
bool CBattleStorageWindow::OnEscape()
{
    return false;
}
void CBattleStorageWindow::ApplyTexts() {}
void CBattleStorageWindow::OnShow()
{
    GameUnbuilt("CBattleStorageWindow::OnShow");
}
void CBattleStorageWindow::OnHide()
{
    GameUnbuilt("CBattleStorageWindow::OnHide");
}
void CBattleStorageWindow::Refresh(bool)
{
    GameUnbuilt("CBattleStorageWindow::Refresh");
}
void CBattleStorageWindow::UpdateTabs() {}
void CBattleStorageWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleStorageWindow::OnEvent");
}

// Shows the stash; its pages and the opening sound's handle come with the
// window's own issue.
uint32_t CBattleStorageWindow::Open(bool, CInteraction_Storage*)
{
    GameLeastForm("CBattleStorageWindow::Open");
    Show(false);
    return 0;
}
void CBattleStorageWindow::StoreArtifact(CArtifact*, CUnit*)
{
    GameUnbuilt("CBattleStorageWindow::StoreArtifact");
}
bool CBattleStorageWindow::TakeArtifact(CArtifact*, int32_t, SInventoryIndex, bool)
{
    GameUnbuilt("CBattleStorageWindow::TakeArtifact");
}
bool CBattleStorageWindow::SwapArtifacts(CArtifact*, CArtifact*, bool)
{
    GameUnbuilt("CBattleStorageWindow::SwapArtifacts");
}
