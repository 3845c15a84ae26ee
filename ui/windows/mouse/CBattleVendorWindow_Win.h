#pragma once
// The mouse-and-keyboard vendor.
#include "ui/windows/battle/CBattleVendorWindow.h"

#include <cstdint>

class CBattleVendorWindow_Win : public CBattleVendorWindow
{
public:
    CBattleVendorWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleVendorWindow_Win() override;

    void ApplyTexts() override;
    void Fill(bool front) override;
    void FillShopItems() override;
    void ClearItemViews() override;
    void RemoveShopItemView(CArtifact* artifact) override;
    int32_t GetFirstBuybackPage() override;
};
