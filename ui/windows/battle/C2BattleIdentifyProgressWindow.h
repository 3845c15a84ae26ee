#pragma once
// The progress window (window 59): a delayed action behind a progress bar.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleIdentifyProgressWindow : public C2Window, public CEventHandler
{
public:
    C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleIdentifyProgressWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text);
    void SetAction(int32_t kind, int32_t value, const C2String& text);
};
