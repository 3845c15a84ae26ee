#pragma once
// The gamepad inventory: window 19 shows the hero, window 20 the companion.
// The owner's items of one kind tab stand in a column of seven rows that
// scrolls; the equipment panel beside it shows the owner's equipment and the
// statistics the focused item would change. Glyph buttons name what the pad
// buttons do with the focused item: sell, store, place, equip, use, drop, give.
//
// The list holds item ids and every handler looks its item up again: an item
// used up or sold elsewhere between a redraw and a press is simply not there.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"

#include <cstdint>

class CArtifact;
class CInventory;

class CBattleInventoryWindow_XBOX : public CBattleInventoryWindow
{
public:
    // Control indices of the parts a host or a test reads.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kGold = 4;
    static constexpr uint32_t kGoldCoin = 5;
    static constexpr uint32_t kAreaCount = 6;
    static constexpr uint32_t kLevel = 7;
    static constexpr uint32_t kFirstTab = 8;
    static constexpr uint32_t kPreviousTabGlyph = 12;
    static constexpr uint32_t kNextTabGlyph = 13;
    static constexpr uint32_t kFirstRow = 14;
    static constexpr uint32_t kScrollBar = 217;
    static constexpr uint32_t kCloseGlyph = 218;
    static constexpr uint32_t kPrimaryGlyph = 219;
    static constexpr uint32_t kSecondRingGlyph = 220;
    static constexpr uint32_t kDropGlyph = 221;
    static constexpr uint32_t kMoveGlyph = 222;
    static constexpr uint32_t kSellAllGlyph = 223;
    static constexpr uint32_t kAlchemyGlyph0 = 224;
    static constexpr uint32_t kAlchemyGlyph1 = 225;
    static constexpr uint32_t kPanelBackground = 226;
    static constexpr uint32_t kSlotImage = 227;     // + slot
    static constexpr uint32_t kSlotPicture = 239;   // + slot
    static constexpr uint32_t kSlotSockets = 252;   // + 6 slot + k
    static constexpr uint32_t kActionLabel = 325;   // + 0, 1
    static constexpr uint32_t kStatLabel = 327;     // + 0..11
    static constexpr uint32_t kActionValue = 339;   // + 0, 1; the statistics follow at 341
    static constexpr uint32_t kPanelLast = 353;

    static constexpr int32_t kActionPrimary = 0;
    static constexpr int32_t kActionDrop = 1;
    static constexpr int32_t kActionMove = 2;
    static constexpr int32_t kActionNone = 3;

    CBattleInventoryWindow_XBOX(C2UI* manager, uint32_t windowId, int32_t owner);
    ~CBattleInventoryWindow_XBOX() override;

    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void Refill() override;

    // Shows or hides the equipment panel and refreshes.
    void SetFilter(bool show);
    // Shows a kind tab (0 weapons, 1 clothes, 2 accessories, 3 alchemy) and refreshes.
    void SetPage(int32_t tab);
    bool HasEquipmentPanel() const { return m_bEquipmentPanel; }
    bool IsCompanionWindow() const { return m_nOwner != 0; }
    int32_t GetPage() const { return m_nTab; }
    int32_t GetScrollOffset() const { return m_nScrollOffset; }
    int32_t GetPendingAction() const { return m_nPendingAction; }
    const A2Array<uint32_t>& GetItemIds() const { return m_ItemIds; }
    // The glyph buttons among 219 to 225 that the focused item offers.
    const A2Array<uint32_t>& GetVisibleActions() const { return m_VisibleActions; }

    // Redraws rows, focus, scroll bar and equipment slots; then the selection.
    void UpdateRows();
    // The actions, tooltips, highlight and comparison of the focused item.
    void UpdateSelection();
    // Runs an action on an item (primary, drop, move), asking for a count first when allowed.
    void DoItemAction(CArtifact* item, int32_t action, bool allowSplit);
    void OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count);

    // Bound handlers.
    void ScrollRows(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SwitchTab(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowFocused(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void HideItemTooltips(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPrimaryButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEquipSecondRing(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDropButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMoveButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSellAllButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAlchemyButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    static C2String FormatIntComparison(int32_t current, int32_t next);
    static C2String FormatFloatComparison(float current, float next);

    // The item of the focused row, looked up again and still the owner's; null without one.
    CArtifact* GetFocusedItem() const;
    CHero* GetOwner() const { return hero; }

protected:
    int32_t m_nOwner = 0; // 0 the hero, 1 the companion

private:
    void BuildHeader();
    void BuildGlyphs();
    void BuildEquipmentPanel();
    CInventory* OwnerInventory() const;
    CInventory* OtherInventory() const;
    // The item lies in the owner's inventory or equipment.
    bool OwnerHolds(const CArtifact* item) const;
    void UpdateEquipmentSlots();
    void UpdateTooltips(CArtifact* item);
    void UpdateComparison(CArtifact* item);
    void RunAction(CArtifact* item, int32_t action);

    int32_t m_nTab = 0;
    A2Array<uint32_t> m_ItemIds;
    int32_t m_nScrollOffset = 0;
    bool m_bEquipmentPanel = true;
    int32_t m_nPendingAction = kActionNone;
    A2Array<uint32_t> m_VisibleActions;
};
