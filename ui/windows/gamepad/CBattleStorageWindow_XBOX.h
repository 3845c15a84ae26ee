#pragma once
// The gamepad stash: one stash page at a time as a column of seven rows that
// scrolls, beside both gamepad inventories in the combined window manager. A
// takes the focused item into the hero's inventory, Y into the companion's
// (a stack through the split window), the shoulders step the pages as a ring.
//
// The list holds item ids, looked up again at every press and tooltip.
#include "foundation/A2Array.h"
#include "ui/windows/battle/CBattleStorageWindow.h"

#include <cstdint>

class CBattleStorageWindow_XBOX : public CBattleStorageWindow
{
public:
    // Control indices of the parts a host or a test reads.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 2;
    static constexpr uint32_t kFirstPageTab = 5;
    static constexpr uint32_t kPreviousPageGlyph = 9;
    static constexpr uint32_t kNextPageGlyph = 10;
    static constexpr uint32_t kFirstRow = 11;
    static constexpr uint32_t kScrollBar = 214;
    static constexpr uint32_t kCloseGlyph = 215;
    static constexpr uint32_t kTakeGlyph = 216;
    static constexpr uint32_t kTakeForCompanionGlyph = 217;

    CBattleStorageWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleStorageWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void FillGrid() override;
    void ClearItemViews() override;
    void Fill(bool front) override;
    void UpdateTabs() override;

    void ShowFocusedItemTooltips();
    void OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count);

    // Bound handlers.
    void ScrollRows(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SwitchPage(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTakeButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowFocused(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void HideItemTooltips(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<uint32_t>& GetItemIds() const { return m_ItemIds; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    int32_t GetCurrentPage() const { return m_nCurrentPage; }
    // The listed item of the focused row, looked up again and still in the stash; null without one.
    CArtifact* GetFocusedItem() const;

private:
    int32_t FocusedControl() const;
    int32_t PageCount() const;
    void TakeSplitStack(uint64_t itemId, bool confirmed, int32_t count);

    A2Array<uint32_t> m_ItemIds;
    int32_t m_nFirstVisible = 0;
    int32_t m_nCurrentPage = 0;
    bool m_bTakeForCompanion = false;
};
