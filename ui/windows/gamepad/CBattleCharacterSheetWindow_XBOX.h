#pragma once
// The gamepad character sheet (window 18): the hero's name, level and
// experience, the four attributes with their spend and take-back glyphs, the
// derived values, the two attack slots and a details panel. A and X act on the
// focused attribute row; B accepts or closes, Back cancels, Y opens the details.
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include <cstdint>

class CBattleCharacterSheetWindow_XBOX : public CBattleCharacterSheetWindow
{
public:
    static constexpr uint32_t kFirstRow = 9; // + 6a
    static constexpr uint32_t kAccept = 65;
    static constexpr uint32_t kCancel = 66;
    static constexpr uint32_t kClose = 67;
    static constexpr uint32_t kDetails = 68;

    CBattleCharacterSheetWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow_XBOX() override;

    void ApplyTexts() override;
    void UpdateValues() override;

    void OnIncrease(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDecrease(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowFocused(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAccept(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCancel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnClose(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnToggleDetails(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The range text of a damage span: "-" for none, one number, or "min-max".
    static C2String FormatDamageRange(float minimum, float maximum);
};
