#pragma once
// The action selector (window 50) that puts an action on a skill-bar slot.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleActionSelectorWindow : public C2Window, public CEventHandler
{
public:
    C2BattleActionSelectorWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleActionSelectorWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Fill(int32_t slot);
    void AssignToSlot(int32_t slot);
};
