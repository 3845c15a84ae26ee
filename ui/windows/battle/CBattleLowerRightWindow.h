#pragma once
// The lower-right HUD panel (window 8) of the mouse layout.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLowerRightWindow : public C2Window, public CEventHandler
{
public:
    CBattleLowerRightWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLowerRightWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void HideMarkers();
    void HideLevelUpMarkers();
};
