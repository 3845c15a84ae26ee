#pragma once
// The inventory (window 19): the hero shown, kept current by its game events, and the common opening and closing.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleInventoryWindow : public C2Window, public CEventHandler
{
public:
    CBattleInventoryWindow(C2UI* manager, uint32_t windowId);
    ~CBattleInventoryWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refill();
    virtual void CancelDrag(bool reset);

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Refresh();
};
