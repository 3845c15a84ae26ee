#pragma once
// The active spells of the local hero (window 5): positive spells in the
// lowest row, the others above them, and in a third row the hero's skills
// cooling down outside its four action slots.
#include "foundation/A2Array.h"
#include "skills/CActiveSpellsManager.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2UIElement;
class C2UIIcon_Array;
class CHero;
class UI_AlphaAnimatedImage;

class CBattleActiveSpellsWindow : public C2Window
{
public:
    using SActiveSpell = CActiveSpellsManager::SActiveSpell;

    static constexpr int32_t kSlotsPerRow = 10;
    // No wipe for spells without a finite duration.
    static constexpr float kEndlessDurationMs = 999000.0f;

    CBattleActiveSpellsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleActiveSpellsWindow() override;

    bool OnEscape() override;
    // The tooltip of a hovered spell of the first two rows.
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    // Slot 0-19 of the first two rows, or 0-9 of the third; nothing for 20 or more.
    void ShowSpellSlot(int32_t slot, const SActiveSpell& spell, bool thirdRow);

    CHero* GetHero() const { return m_pHero; }

private:
    // The control index's element, null outside 0-59.
    C2UIElement* Slot(uint32_t controlIndex) const;
    void HideThirdRowFrom(int32_t first);

    CHero* m_pHero = nullptr; // not owned; the first local hero seen
    A2Array<SActiveSpell> m_Collected; // refilled every frame; kept for its room
    CUIElementRef<C2UIElement> m_Elements[60];
};
