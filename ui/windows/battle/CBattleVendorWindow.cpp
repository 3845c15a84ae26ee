#include "ui/windows/battle/CBattleVendorWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleVendorWindow::CBattleVendorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleVendorWindow::~CBattleVendorWindow() = default;

void CBattleVendorWindow::OnReset()
{
    GameUnbuilt("CBattleVendorWindow::OnReset");
}
bool CBattleVendorWindow::OnEscape()
{
    return false;
}
void CBattleVendorWindow::ApplyTexts() {}
void CBattleVendorWindow::OnShow()
{
    GameUnbuilt("CBattleVendorWindow::OnShow");
}
void CBattleVendorWindow::OnHide()
{
    GameUnbuilt("CBattleVendorWindow::OnHide");
}
void CBattleVendorWindow::Refresh(bool)
{
    GameUnbuilt("CBattleVendorWindow::Refresh");
}
bool CBattleVendorWindow::BuyArtifact(CArtifact*, int32_t, SInventoryIndex, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow::BuyArtifact");
}
void CBattleVendorWindow::SellArtifact(CArtifact*, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow::SellArtifact");
}
void CBattleVendorWindow::UpdateControls() {}
void CBattleVendorWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleVendorWindow::OnEvent");
}

// Shows the vendor; the shop's pages come with the window's own issue.
void CBattleVendorWindow::Open(bool, CInteraction_Shop*)
{
    GameLeastForm("CBattleVendorWindow::Open");
    Show(false);
}
