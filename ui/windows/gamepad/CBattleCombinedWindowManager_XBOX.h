#pragma once
// The gamepad combined window manager (window 57): windows side by side as tabs.
#include "foundation/A2Array.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCombinedWindowManager_XBOX : public C2Window
{
public:
    CBattleCombinedWindowManager_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCombinedWindowManager_XBOX() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;

    // Built with the window; declared for the code that calls them.
    void SetWindows(const A2Array<C2Window*>& windows);
};
