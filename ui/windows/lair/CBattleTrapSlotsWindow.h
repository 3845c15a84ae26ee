#pragma once
// The trap slots window (window 42).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTrapSlotsWindow : public C2Window, public CEventHandler
{
public:
    CBattleTrapSlotsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrapSlotsWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
