#pragma once
// The centre banner (window 67) that fades a large text in and out.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCenterEventWindow : public C2Window, public CEventHandler
{
public:
    CBattleCenterEventWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCenterEventWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
