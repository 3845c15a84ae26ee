#pragma once
// The death window (window 54).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleDeathWindow : public C2Window, public CEventHandler
{
public:
    CBattleDeathWindow(C2UI* manager, uint32_t windowId);
    ~CBattleDeathWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open(int32_t mode);
};
