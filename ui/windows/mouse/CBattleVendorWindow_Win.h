/*
 * Declares the mouse version of the vendor window: overrides of the base class's trading, filling
 * and updating calls, and handlers for this version's own controls. Trades and refills enter
 * through the CBattleVendorWindow interface, while clicks, page changes and drag and drop enter
 * through the handlers. The state it adds is the companion page shown.
 */
#pragma once
// The mouse-and-keyboard vendor: the shop's stock page by page above, one
// page of the companion's inventory with its sell-all button below.
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleVendorWindow.h"

#include <cstdint>

struct SDragDropInfo;

class CBattleVendorWindow_Win : public CBattleVendorWindow
{
public:
    static constexpr uint32_t kShopGrid = 18;
    static constexpr uint32_t kCompanionGrid = 19;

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

    void UpdateCompanionPanel();

    // Handlers; each takes the control key and strips the window id.
    void OnCloseButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnTabClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnCompanionPageClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    // Takes an artifact id, not a control key; the companion handler and the lock query below do
    // the same.
    void OnShopItemRightClicked(uint32_t artifactId);
    void OnCompanionItemRightClicked(uint32_t artifactId);
    void OnSellAllClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    // Gets the drag record by non-const reference, so the handler can write to it as well as
    // return a result.
    bool OnCompanionPageDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    bool IsShopItemLocked(uint32_t artifactId);

    int32_t GetCompanionPage() const { return m_CompanionPage; }

private:
    // The default is the middle page, not the first.
    int32_t m_CompanionPage = 1; // 0-2: the companion page shown
};
