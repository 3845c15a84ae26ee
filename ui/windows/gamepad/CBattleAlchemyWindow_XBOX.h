#pragma once
// The gamepad alchemy window: one pane of the combined window manager beside
// the gamepad hero inventory, which puts the items into the slots. LB and RB
// step through the tabs, A on a slot takes its item back out, A on the apply
// glyph applies and B closes. The item tabs draw each slot in the frame of
// the item's cell size; the focused slot's item shows its tooltip.
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include <cstdint>

class CBattleAlchemyWindow_XBOX : public CBattleAlchemyWindow
{
public:
    // Control indices of the parts a host or a test reads.
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kTabTitle = 3;
    static constexpr uint32_t kFirstTab = 4;              // + tab
    static constexpr uint32_t kGemEnchantIcon = 15;       // + slot
    static constexpr uint32_t kGemCombineIcon = 23;       // + slot
    static constexpr uint32_t kEnchantFrame = 28;         // + frame
    static constexpr uint32_t kEnchantIcon = 41;          // + frame
    static constexpr uint32_t kEnchantSourceMarks = 55;   // + essence
    static constexpr uint32_t kEnchantResultMarks = 61;   // + essence
    static constexpr uint32_t kDismantleFrame = 68;       // + frame
    static constexpr uint32_t kDismantleIcon = 83;        // + frame
    static constexpr uint32_t kDismantleArrow = 98;       // + extra result
    static constexpr uint32_t kDismantleMarks = 102;      // + essence
    static constexpr uint32_t kApplyGlyph = 108;
    static constexpr uint32_t kCloseGlyph = 109;
    static constexpr uint32_t kCostLabel = 110;
    static constexpr uint32_t kCost = 111;
    static constexpr uint32_t kCoin = 112;
    static constexpr uint32_t kPreviousTabGlyph = 113;
    static constexpr uint32_t kNextTabGlyph = 114;

    CBattleAlchemyWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow_XBOX() override;

    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void Refresh() override;
    void ShowWindow() override;

    // A second opening entry beside both gamepad inventories; the altar's
    // words enable the tabs as Open reads them.
    void OpenWithInventories(const C2String& tabWords);

    // The item shown by a control index on the current tab; null for none.
    CArtifact* GetSlotItem(uint32_t control) const;
    // Frame variant of an item's cell size: 0 2x3 (and every other size,
    // and no item), 1 1x1, 2 2x1, 3 1x2, 4 1x3, 5 2x2.
    static int32_t GetFrameVariant(CArtifact* item);

    // Bound handlers.
    void CycleTab(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ClearSlot(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ConfirmApply(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void Close(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetTooltipIndex() const { return m_nTooltipIndex; }

private:
    void BuildSlots();
    void RefreshItemEnchant();
    void RefreshDismantle();
    void RefreshGemTab(uint32_t firstIcon);
    // Shows the frame and icon of an item tab's slot in the item's variant,
    // its essences on the marks; the frame of variant 0 when empty.
    void ShowItemSlot(CArtifact* item, uint32_t firstFrame, uint32_t firstIcon, uint32_t firstMark);

    int32_t m_nTooltipIndex = 0; // control index whose tooltip was shown last, 0 none
};
