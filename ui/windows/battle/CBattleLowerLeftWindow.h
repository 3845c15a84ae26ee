#pragma once
// The lower-left HUD panel (window 6).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLowerLeftWindow : public C2Window, public CEventHandler
{
public:
    CBattleLowerLeftWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLowerLeftWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
