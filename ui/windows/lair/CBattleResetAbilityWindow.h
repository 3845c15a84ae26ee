#pragma once
// The ability point reset (window 35 for the hero, 36 for the companion).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleResetAbilityWindow : public C2Window, public CEventHandler
{
public:
    CBattleResetAbilityWindow(C2UI* manager, uint32_t windowId);
    ~CBattleResetAbilityWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void RequestAutoSave();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
