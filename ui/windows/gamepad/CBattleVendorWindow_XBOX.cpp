#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleVendorWindow_XBOX::CBattleVendorWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleVendorWindow(manager, windowId)
{
}

CBattleVendorWindow_XBOX::~CBattleVendorWindow_XBOX() = default;

void CBattleVendorWindow_XBOX::ApplyTexts() {}
void CBattleVendorWindow_XBOX::OnShow()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::OnShow");
}
void CBattleVendorWindow_XBOX::OnHide()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::OnHide");
}
bool CBattleVendorWindow_XBOX::BuyArtifact(CArtifact*, int32_t, SInventoryIndex, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow_XBOX::BuyArtifact");
}
void CBattleVendorWindow_XBOX::SellArtifact(CArtifact*, bool, int32_t)
{
    GameUnbuilt("CBattleVendorWindow_XBOX::SellArtifact");
}
void CBattleVendorWindow_XBOX::UpdateControls()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::UpdateControls");
}
void CBattleVendorWindow_XBOX::Fill(bool)
{
    GameUnbuilt("CBattleVendorWindow_XBOX::Fill");
}
void CBattleVendorWindow_XBOX::FillShopItems()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::FillShopItems");
}
void CBattleVendorWindow_XBOX::ClearItemViews()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::ClearItemViews");
}
void CBattleVendorWindow_XBOX::RemoveShopItemView(CArtifact*)
{
    GameUnbuilt("CBattleVendorWindow_XBOX::RemoveShopItemView");
}
int32_t CBattleVendorWindow_XBOX::GetFirstBuybackPage()
{
    GameUnbuilt("CBattleVendorWindow_XBOX::GetFirstBuybackPage");
}
