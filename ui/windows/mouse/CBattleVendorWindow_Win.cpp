#include "ui/windows/mouse/CBattleVendorWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleVendorWindow_Win::CBattleVendorWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleVendorWindow(manager, windowId)
{
}

CBattleVendorWindow_Win::~CBattleVendorWindow_Win() = default;

void CBattleVendorWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleVendorWindow_Win::Update");
}
void CBattleVendorWindow_Win::ApplyTexts() {}
bool CBattleVendorWindow_Win::BuyArtifact(CArtifact*, int32_t, SInventoryIndex, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow_Win::BuyArtifact");
}
void CBattleVendorWindow_Win::SellArtifact(CArtifact*, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow_Win::SellArtifact");
}
void CBattleVendorWindow_Win::Fill(bool)
{
    GameUnbuilt("CBattleVendorWindow_Win::Fill");
}
void CBattleVendorWindow_Win::UpdateControls()
{
    GameUnbuilt("CBattleVendorWindow_Win::UpdateControls");
}
void CBattleVendorWindow_Win::FillShopItems()
{
    GameUnbuilt("CBattleVendorWindow_Win::FillShopItems");
}
void CBattleVendorWindow_Win::ClearItemViews()
{
    GameUnbuilt("CBattleVendorWindow_Win::ClearItemViews");
}
void CBattleVendorWindow_Win::RemoveShopItemView(CArtifact*)
{
    GameUnbuilt("CBattleVendorWindow_Win::RemoveShopItemView");
}
int32_t CBattleVendorWindow_Win::GetFirstBuybackPage()
{
    GameUnbuilt("CBattleVendorWindow_Win::GetFirstBuybackPage");
}
