#pragma once
// The action selector (window 50) that puts an action on a skill-bar slot.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"
#include "units/hero/SHeroAction.h"

#include <cstdint>

class CHero;

class C2BattleActionSelectorWindow : public C2Window, public CEventHandler
{
public:
    static constexpr int32_t kCellCount = 12;
    static constexpr uint32_t kGroupStride = 36;
    static constexpr uint32_t kIconOffset = 12;
    static constexpr uint32_t kKeyOffset = 24;
    static constexpr uint32_t kCatcher = 72;

    C2BattleActionSelectorWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleActionSelectorWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Opens the fan of the hero's actions for action slot 0 or 1.
    void Fill(int32_t slot);
    void Refresh();
    // Stores the action under the mouse behind store key 0-7.
    void AssignToSlot(int32_t storeIndex);

    CHero* GetHero() const { return m_pHero; }
    int32_t GetSlot() const { return m_nSlot; }
    const A2Array<SHeroAction>& GetActions() const { return m_Actions; }

private:
    void OnIconClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCatcherClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The action of a cell of the current group, null when there is none.
    const SHeroAction* ActionOfIcon(uint32_t controlIndex) const;

    CHero* m_pHero = nullptr; // not owned; null when reset
    int32_t m_nSlot = 0;
    A2Array<SHeroAction> m_Actions;
};
