#pragma once
// The mouse-and-keyboard vendor.
#include "ui/windows/battle/CBattleVendorWindow.h"

#include <cstdint>

class CBattleVendorWindow_Win : public CBattleVendorWindow
{
public:
    CBattleVendorWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleVendorWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    bool BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion, int32_t count) override;
    void SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count) override;
    void Fill(bool front) override;
    void UpdateControls() override;
    void FillShopItems() override;
    void ClearItemViews() override;
    void RemoveShopItemView(CArtifact* artifact) override;
    int32_t GetFirstBuybackPage() override;
};
