#pragma once
// The gamepad skills window: the tree of one tab, the mastery and perk slots,
// the popup that follows the pad's focus, and the detail panel of the chosen
// skill with its learn, power-up setup and link modes.
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <cstdint>

class C2Spell;
class C2UI_XBOXButton;

class CBattleSkillsWindow_XBOX : public CBattleSkillsWindow
{
public:
    CBattleSkillsWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void UpdatePage() override;
    void BuildSkillTree(bool keep) override;
    int32_t ClearSkillIcons() override;

    // Page handlers.
    void OnSwitchTab(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnClearPerkSlot(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAccept(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCancel(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnClose(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // Detail panel handlers.
    void OnSelectSkill(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseDetails(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearn(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnUnlearn(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRaisePowerupLevel(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnLowerPowerupLevel(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnPowerupFocused(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPowerupFocusLost(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                            uint64_t intValue);
    void OnSetupButton(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLinkToSlot(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The Learn, UnLearn and Y hints for the focused panel element; without
    // force only when the focus moved.
    void UpdateButtonHints(bool force);

    int32_t GetSelectedSkill() const { return m_nSelectedSkill; }
    bool IsLinkMode() const { return m_bLinkMode; }
    bool IsSetupMode() const { return m_bSetupMode; }

private:
    void BuildFixedElements();
    void BuildPanel();
    void UpdatePanel();
    void UpdateRows();
    void UpdateMastery();
    void UpdatePerkSlots();
    void ShowPopupForFocus();
    void SetShown(uint32_t controlIndex, bool shown);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    void SetCaption(uint32_t controlIndex, const char16_t* key);
    C2UI_XBOXButton* Glyph(uint32_t controlIndex) const;
    // The hero's spell of the selected skill; null without one.
    C2Spell* SelectedSpell() const;
    // The row that holds the skill, -1 when none.
    int32_t FindRowOf(int32_t skillId) const;
    // The index of the element holding the UI manager's focus inside this window, -1 when none.
    int32_t FocusedIndex() const;
    // Learn or unlearn (a level, a tier, a link) on what the focus is on, for the selected skill.
    void ChangeFocusedLevel(bool learn);
    bool HasUnlockedPowerup(C2Spell* spell) const;
    void SetPanelFocusable(bool focusable);

    int32_t m_nSelectedSkill = 0; // 0: the detail panel is closed
    bool m_bLinkMode = false;
    bool m_bSetupMode = false;
    int32_t m_nLastFocused = 0; // the control index the hints were last computed for
};
