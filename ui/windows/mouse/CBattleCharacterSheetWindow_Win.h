#pragma once
// The mouse-and-keyboard character sheet.
#include "foundation/C2String.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include <cstdint>

class C2UIElement;
class CMainCore;

class CBattleCharacterSheetWindow_Win : public CBattleCharacterSheetWindow
{
public:
    CBattleCharacterSheetWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow_Win() override;

    void ApplyTexts() override;
    void UpdateValues() override;

    void OnCloseClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPanelButtonClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                              uint64_t intValue);
    void OnAttributePlusClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                uint64_t intValue);
    void OnAttributeMinusClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);

    // The points a plus click spends: Shift up to 5, else Ctrl all, else 1.
    static int32_t PlusAmount(int32_t freePoints, bool shift, bool ctrl);
    // The (negative) points a minus click takes back; Shift is tested before Ctrl.
    static int32_t MinusAmount(bool resetMode, int32_t baseValue, int32_t recorded, bool shift, bool ctrl);
    // The reference attack value the tooltips' percentages are taken against.
    static int32_t ReferenceAttack(int32_t level) { return 18 * level + 20; }
    // The damage line with the average critical factor: "-", "%d" or "%d-%d".
    static C2String DamageText(float minimum, float maximum, int32_t critChance, float critMultiplier);
    // Whether an attack rate has reached the cap.
    static bool IsAttackRateCapped(float rate);

private:
    void SetShown(uint32_t controlIndex, bool shown);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    bool ModifierHeld(bool shift) const;
    // The three two-line entries of the play statistics.
    void FillEntries(CMainCore* core);
};
