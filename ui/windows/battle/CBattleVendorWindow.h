#pragma once
// The vendor (window 28): the shop's pages, buying, selling and buying back.
// Every trade is one transaction: checks first, then the item moves, and the
// gold moves last, only once the move succeeded; a failed step puts back
// every item, count and page it touched.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "items/CInventory.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CHero;
class CInteraction_Shop;

class CBattleVendorWindow : public C2Window, public CEventHandler, public IVendorWindow
{
public:
    // The target that means the buyer's inventory rather than an equipment slot.
    static constexpr int32_t kTargetInventory = 12;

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

    // Called by the shop after it restocked: shows the shop's stock with the
    // inventory window beside it.
    void Open(bool front, CInteraction_Shop* shop) override;
    // Whether the buyer may buy count of the item; without checkPlace only the money counts.
    bool CanBuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion,
                        bool checkPlace, int32_t count);
    bool IsSellPriceTab() const;

    CInteraction_Shop* GetShop() const { return m_Shop; }
    CHero* GetHero() const { return m_Hero; }
    int32_t GetCurrentTab() const { return m_CurrentTab; }
    const A2Array<int32_t>& GetBuybackPages() const { return m_BuybackPages; }

    // The pane mark of the gamepad layouts: of windows shown side by side, only
    // the active one takes the gamepad focus and shows its glyph buttons.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

protected:
    bool m_bActive = true;
    // The hero, or its companion; null when there is none.
    CHero* GetTrader(bool companion) const;
    CInventory* GetTraderInventory(bool companion) const;
    // Puts the bought item where the buyer asked, whole or not at all: true
    // once it lies with the buyer (merged, placed, worn, drunk or dropped at
    // the buyer's feet); false with the item and every stack it touched as
    // they were.
    bool DeliverArtifact(CHero* buyer, CInventory& inventory, CArtifact* item, int32_t targetSlot,
                         SInventoryIndex index);

    CInteraction_Shop* m_Shop = nullptr; // not owned
    CHero* m_Hero = nullptr;             // not owned; the local hero while open
    int32_t m_CurrentTab = -1;           // page of the stock shown; 0 the goods
    A2Array<int32_t> m_BuybackPages;     // sorted ascending, without page 0
};
