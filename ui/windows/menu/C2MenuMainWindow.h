#pragma once
// The main menu (window 4).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2MenuMainWindow : public C2Window, public CEventHandler
{
public:
    C2MenuMainWindow(C2UI* manager, uint32_t windowId);
    ~C2MenuMainWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
