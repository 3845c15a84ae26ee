#pragma once
// The power-up setup window (window 52).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattlePowerupSetupWindow : public C2Window, public CEventHandler
{
public:
    C2BattlePowerupSetupWindow(C2UI* manager, uint32_t windowId);
    ~C2BattlePowerupSetupWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
