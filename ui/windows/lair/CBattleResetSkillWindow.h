#pragma once
// The skill point reset (window 34): opens beside the skills window (22) in
// its reset mode and shows the price of the steps taken back; Reset pays
// and keeps them, Cancel takes them back.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CBattleSkillsWindow;

class CBattleResetSkillWindow : public C2Window, public CEventHandler
{
public:
    CBattleResetSkillWindow(C2UI* manager, uint32_t windowId);
    ~CBattleResetSkillWindow() override;

    // Escape and the close icon: takes the unpaid steps back and closes.
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void RequestAutoSave();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void UpdateCosts();
    void OnResetClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCancelClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    CBattleSkillsWindow* FindSkillsWindow() const;
};
