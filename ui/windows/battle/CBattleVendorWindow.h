#pragma once
// The vendor (window 28): the shop's pages, buying, selling and buying back.
#include "foundation/CEventHandler.h"
#include "items/CInventory.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CInteraction_Shop;

class CBattleVendorWindow : public C2Window, public CEventHandler
{
public:
    CBattleVendorWindow(C2UI* manager, uint32_t windowId);
    ~CBattleVendorWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh(bool refill);
    virtual bool BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion, int32_t count);
    virtual void SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count);
    virtual void Fill(bool front) = 0;
    virtual void UpdateControls();
    virtual void FillShopItems() = 0;
    virtual void ClearItemViews() = 0;
    virtual void RemoveShopItemView(CArtifact* artifact) = 0;
    virtual int32_t GetFirstBuybackPage() = 0;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open(bool front, CInteraction_Shop* shop);
    bool CanBuyArtifact(CArtifact* artifact, int32_t targetSlot, int32_t index, bool forCompanion, int32_t count);
    bool IsSellPriceTab() const;
};
