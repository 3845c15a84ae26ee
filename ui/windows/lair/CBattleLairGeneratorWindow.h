#pragma once
// The lair generator window (window 41).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLairGeneratorWindow : public C2Window, public CEventHandler
{
public:
    CBattleLairGeneratorWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLairGeneratorWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Refresh();

protected:
    int32_t m_nSelectedUpgrade = -1; // 0 to 8, -1 none;
};
