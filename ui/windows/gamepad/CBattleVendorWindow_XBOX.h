#pragma once
// The gamepad vendor.
#include "ui/windows/battle/CBattleVendorWindow.h"

#include <cstdint>

class CBattleVendorWindow_XBOX : public CBattleVendorWindow
{
public:
    CBattleVendorWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleVendorWindow_XBOX() override;

    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    bool BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion, int32_t count) override;
    void SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count) override;
    void UpdateControls() override;
    void Fill(bool front) override;
    void FillShopItems() override;
    void ClearItemViews() override;
    void RemoveShopItemView(CArtifact* artifact) override;
    int32_t GetFirstBuybackPage() override;
};
