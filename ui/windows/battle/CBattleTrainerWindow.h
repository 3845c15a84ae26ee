#pragma once
// The trainer window (window 30).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTrainerWindow : public C2Window, public CEventHandler
{
public:
    CBattleTrainerWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrainerWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open(const C2String& title, const A2Array<uint32_t>& auras, const A2Array<uint32_t>& buffs);
};
