#pragma once
// The perk window (window 25).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattlePerkWindow : public C2Window, public CEventHandler
{
public:
    CBattlePerkWindow(C2UI* manager, uint32_t windowId);
    ~CBattlePerkWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
