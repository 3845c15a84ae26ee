#pragma once
// The mouse-and-keyboard HUD root with its skill bar.
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleMainWindow.h"

#include <cstdint>

class C2UIElement;
class CHero;
class CSoldier;

class CBattleMainWindow_Win : public CBattleMainWindow
{
public:
    CBattleMainWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleMainWindow_Win() override;

    bool OnEscape() override;
    // Fills the tooltip of the element under the key (the window part removed).
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    // The status refresh: bulbs, rage, experience, potion cooldowns, the skill
    // bar, then the town portal button.
    void UpdateSkillBar(float elapsedMs) override;
    // The gear spins: the potion animation turns gears 4, 5, 9, the level-up
    // animation gears 0, 1, 3, 8.
    void UpdatePotionAnimation(float elapsedMs) override;
    void UpdateLevelUpAnimation(float elapsedMs) override;

    // Writes the tooltip text of one element; false only when no unit is controlled.
    virtual bool UpdateTexts(uint32_t controlIndex);

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Writes the number of potions of kind n (0 health, 1 mana) and greys the button at none.
    void RefreshPotionCount(int32_t n);

    // The life and mana fractions the bulb shows; shared by every instance.
    static float GetShownLifeFraction() { return s_fShownLife; }
    static float GetShownManaFraction() { return s_fShownMana; }

    // Click handlers (UI message 63).
    void OnPowerupComboClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                               uint64_t intValue);
    void OnTownPortalClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnPotionClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // Skill bar
public:
    // Animates the rage tanks toward their targets.
    void UpdatePowerUpCombo(float elapsedMs) override;

    void OnBuffSlotClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                           uint64_t intValue);
    void OnBuffSlotRightClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                uint64_t intValue);
    void OnSkillSlotClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                            uint64_t intValue);
    void OnPowerupClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                          uint64_t intValue);
    void OnPowerupRightClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                               uint64_t intValue);

    // Tank values by index 3 x skill slot + power-up, for the callers and the tests.
    float GetEmptyTankTarget(int32_t i) const { return m_fEmptyTankTarget[i]; }
    float GetEmptyTankCurrent(int32_t i) const { return m_fEmptyTankCurrent[i]; }
    float GetFillTarget(int32_t i) const { return m_fFillTarget[i]; }
    float GetFillCurrent(int32_t i) const { return m_fFillCurrent[i]; }

private:
    // Creates elements 30-67 and 20, 21; the constructor calls it after the potion group.
    void CreateSkillBarElements();
    // The skill-bar part of the status refresh, for a hero only.
    void RefreshSkillBar(CHero* hero);
    // Builds the tooltip of a skill-bar element (30, 31, 34, 35, 38-43) into text;
    // false when the index is not the skill bar's.
    bool BuildSkillBarText(uint32_t controlIndex, C2String& text);

    C2Rect m_TankRect{0, 0, 36, 40};
    C2Point m_TankOffsets[3]{C2Point(-13, -37), C2Point(22, -48), C2Point(57, -37)};
    float m_TankDirections[3][2]{{0.0f, -1.0f}, {0.0f, -1.0f}, {0.0f, -1.0f}};
    float m_fEmptyTankTarget[6]{};
    float m_fEmptyTankCurrent[6]{};
    float m_fFillTarget[6]{};
    float m_fFillCurrent[6]{};
    // End of skill bar

private:
    // Adds the element under its control index and remembers it for ElementAt.
    void AddHudElement(C2UIElement* element, uint32_t controlIndex);
    // The element added under a control index; null when none.
    C2UIElement* ElementAt(uint32_t controlIndex) const
    {
        return controlIndex < kHudElementCount ? m_pHudElements[controlIndex].Get() : nullptr;
    }
    void SetShown(uint32_t controlIndex, bool shown);
    void SetValue(uint32_t controlIndex, uint32_t propertyId, float value);
    void SetNumber(uint32_t controlIndex, uint32_t propertyId, uint64_t value);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);

    // The status refresh before the skill bar: bulbs, rage, experience, cooldowns.
    void RefreshStatus(CSoldier* unit, CHero* hero, float elapsedMs);
    // Turns the gears of one spin; ends it at 2000 ms.
    void AdvanceSpin(bool& running, float& time, float elapsedMs, const uint32_t* gears, const float* turns,
                     int32_t gearCount);
    // The number of potions of sub-type 22 + n in the hero's inventory.
    static int32_t CountPotions(int32_t n);

    static constexpr uint32_t kHudElementCount = 68;
    CUIElementRef<C2UIElement> m_pHudElements[kHudElementCount]; // owned by the window

    static float s_fShownLife;
    static float s_fShownMana;
};
