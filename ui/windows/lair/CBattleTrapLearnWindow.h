#pragma once
// The trap learning window (window 43).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTrapLearnWindow : public C2Window, public CEventHandler
{
public:
    CBattleTrapLearnWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrapLearnWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
