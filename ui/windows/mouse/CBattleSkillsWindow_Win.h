#pragma once
// The mouse-and-keyboard skills window.
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include "foundation/C2String.h"

#include <cstdint>

struct SDragDropInfo;

class CBattleSkillsWindow_Win : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    int32_t ClearSkillIcons() override;
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;

    void OnTabClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPageArrowClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnActiveSlotRightClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                uint64_t intValue);
    bool OnPerkDragDrop(uint32_t controlKey, EUIMsgType type, SDragDropInfo& info);

    // The tree rows' handlers.
    void OnPlusClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMinusClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSkillClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSkillRightClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                           uint64_t intValue);
    void OnPowerupClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPowerupRightClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnPowerupHoverEnter(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnTierHoverEnter(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPerkRightClick(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    void DiscardChanges();
    void KeepChangesAndClose();

    // Hero extra skill slot of an active-slot control index; -1 for none.
    static int32_t ActiveSlotOf(int32_t controlIndex);
    int32_t GetUpperPageCount() const { return upperPageCount; }
    int32_t GetLowerPageCount() const { return lowerPageCount; }

private:
    // Pages of the aura and the buff list, counted by the perk tab's layout.
    int32_t upperPageCount = 1;
    int32_t lowerPageCount = 1;

    void SetShown(uint32_t controlIndex, bool shown);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    // The tree rows of the current tab.
    void BuildPerkRows(const A2Array<SSpellDesc>& entries, bool highlightNew, const A2Array<uint32_t>& oldAuras,
                       const A2Array<uint32_t>& oldBuffs);
    void BuildSkillRows(const A2Array<SSpellDesc>& entries);
    void UpdateRows();
    void UpdateMastery();
    // Raises or lowers a row up to n times while its row still holds the same skill;
    // raising stops at the first refusal.
    void StepRow(int32_t row, bool raise, int64_t n);
    void MakeRowTooltip(uint32_t controlKey, uint32_t placementFlags, uint32_t anchorFlags);
    // The tree row and the offset in it of a row element's control key, counted from the
    // row's element `first`; false when the key lies before it or past the last row.
    bool FindRow(uint32_t controlKey, int32_t first, int32_t& row, int32_t& offset) const;
};
