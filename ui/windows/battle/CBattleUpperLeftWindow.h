#pragma once
// The party portraits (window 7).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleUpperLeftWindow : public C2Window, public CEventHandler
{
public:
    CBattleUpperLeftWindow(C2UI* manager, uint32_t windowId);
    ~CBattleUpperLeftWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
