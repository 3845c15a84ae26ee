#pragma once
// A battle panel for developers: every frame, shown or hidden, the state of
// the unit the local player controls, its castable spells with their
// cooldowns and up to ten live magics; buttons switch the unit or player,
// the spell row and the AI, and show the options and items windows (14, 15).
// A click on a spell arms it as the pending cast. The battle core would hold
// it as window 13; no window factory builds it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CComponentOwner;
class CSoldier;

class C2DebugWindow : public C2Window
{
public:
    // The id under which the developer command DebugMode looks for it.
    static constexpr uint32_t kWindowId = 13;
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kSwapPlayer = 2;
    static constexpr uint32_t kDebugSpells = 3;
    static constexpr uint32_t kCheatAI = 4;
    static constexpr uint32_t kOptionsButton = 5;
    static constexpr uint32_t kItemsButton = 6;
    static constexpr uint32_t kLabels = 7;
    static constexpr uint32_t kValues = 8;
    static constexpr uint32_t kSecondLabels = 9;
    static constexpr uint32_t kSecondValues = 10;
    static constexpr uint32_t kFlags = 11;
    static constexpr uint32_t kOwnModifiers = 12;
    static constexpr uint32_t kPlayerModifiers = 13;
    static constexpr uint32_t kActions = 14;
    static constexpr uint32_t kFirstSpellIcon = 15;
    static constexpr uint32_t kFirstSpellOverlay = 40;
    static constexpr uint32_t kFirstSpellSeconds = 65;
    static constexpr uint32_t kFirstMagicIcon = 90;
    static constexpr uint32_t kFirstMagicOverlay = 100;
    static constexpr uint32_t kFirstMagicSeconds = 110;
    static constexpr int32_t kSpellSlots = 25;
    static constexpr int32_t kMagicSlots = 10;
    static constexpr uint32_t kOptionsWindowId = 14;
    static constexpr uint32_t kItemsWindowId = 15;

    C2DebugWindow(C2UI* manager, uint32_t windowId);
    ~C2DebugWindow() override;

    bool OnEscape() override { return false; }
    bool OnEnter() override { return false; }
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override {}
    void OnShow() override;
    bool UpdateElementHint(uint32_t index);

    // The skills of the spells in the spell row, in order.
    const A2Array<uint32_t>& GetShownSpells() const { return m_SpellIds; }

    void OnSwapPlayer(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnNextUnit(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDebugSpells(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCheatAI(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnToggleWindow(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCast(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // The element under a control index, through the ids kept at construction.
    C2UIElement* At(uint32_t index) const;
    void SetText(uint32_t index, const C2String& text);
    void SetShown(uint32_t index, bool shown);
    void RebuildSpellRow(const CComponentOwner* owner);
    void UpdateSpellRow(CSoldier* unit);
    void UpdateMagicRow();

    // The shown unit by id: the unit may be freed while the window lives.
    uint32_t m_nShownUnitId = 0;
    // The spells of the row by skill id, looked up in the shown unit's caster
    // each frame: a spell pointer would dangle once its skill is forgotten.
    A2Array<uint32_t> m_SpellIds;
    bool m_bAISwitchSeen = true;
    uint32_t m_ElementIds[120] = {};
};
