#pragma once
// The ability point reset: window 35 takes the hero's attribute points back
// for gold beside the character sheet (18) in its reset mode; window 36
// resets the companion's attributes and skills at once beside the
// companion window (26).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CBattleCharacterSheetWindow;

class CBattleResetAbilityWindow : public C2Window, public CEventHandler
{
public:
    static constexpr uint32_t kCompanionVariant = 36;

    CBattleResetAbilityWindow(C2UI* manager, uint32_t windowId);
    ~CBattleResetAbilityWindow() override;

    // Escape and the close icon: the hero variant takes the unpaid points back; both close.
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void RequestAutoSave();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void UpdateCosts();
    void OnResetClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCancelClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    bool IsCompanionVariant() const { return GetWindowId() == kCompanionVariant; }

private:
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    CBattleCharacterSheetWindow* FindSheet() const;
};
