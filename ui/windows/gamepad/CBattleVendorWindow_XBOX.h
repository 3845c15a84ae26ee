#pragma once
// The gamepad vendor: the shop's goods of one kind tab, or one buy-back page,
// as a column of seven rows that scrolls, beside both gamepad inventories in
// the combined window manager. A buys the focused item for the hero, Y for
// the companion (a stack through the split window), the shoulders step the
// tab ring 0-3 and then the buy-back pages.
//
// The list holds item ids, looked up again at every press and tooltip: an
// item bought or deleted between a redraw and a press is simply not there.
#include "foundation/A2Array.h"
#include "ui/windows/battle/CBattleVendorWindow.h"

#include <cstdint>

class CBattleVendorWindow_XBOX : public CBattleVendorWindow
{
public:
    // Control indices of the parts a host or a test reads.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kFirstTab = 4;
    static constexpr uint32_t kBuybackTab = 8;
    static constexpr uint32_t kPreviousTabGlyph = 9;
    static constexpr uint32_t kNextTabGlyph = 10;
    static constexpr uint32_t kFirstRow = 11;
    static constexpr uint32_t kScrollBar = 214;
    static constexpr uint32_t kCloseGlyph = 215;
    static constexpr uint32_t kBuyGlyph = 216;
    static constexpr uint32_t kBuyForCompanionGlyph = 217;
    static constexpr int32_t kFirstBuybackPage = 4;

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

    // Redraws the rows, the focus, the scroll bar and the tooltips.
    void UpdateRows();
    void ShowFocusedItemTooltips();
    void OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count);

    // Bound handlers.
    void ScrollRows(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SwitchTab(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnBuyButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowFocused(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void HideItemTooltips(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<uint32_t>& GetItemIds() const { return m_ItemIds; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    int32_t GetRememberedIndex() const { return m_nRememberedIndex; }
    // The listed item of the focused row, looked up again; null without one.
    CArtifact* GetFocusedItem() const;

private:
    // The focused element's control index when it is one of this window's; -1 otherwise.
    int32_t FocusedControl() const;
    bool TabAdmits(int32_t type) const;
    void BuySplitStack(uint64_t itemId, bool confirmed, int32_t count);

    A2Array<uint32_t> m_ItemIds;
    int32_t m_nFirstVisible = 0;
    int32_t m_nRememberedIndex = -1;
    // The item the split window was opened for: the focus goes back to its row.
    uint32_t m_nRememberedId = 0;
    bool m_bSplitForCompanion = false;
};
