/*
 * Declares a banner window that registers for events itself and has its own answers to Escape and
 * to text updates.
 */
#pragma once
// The victory window (window 58).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleVictoryWindow : public C2Window, public CEventHandler
{
public:
    CBattleVictoryWindow(C2UI* manager, uint32_t windowId);
    ~CBattleVictoryWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
