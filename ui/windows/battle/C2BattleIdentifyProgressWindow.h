#pragma once
// The progress window (window 59): a delayed action behind a progress bar.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleIdentifyProgressWindow : public C2Window, public CEventHandler, public IProgressWindow
{
public:
    C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleIdentifyProgressWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text) override;
    void SetAction(int32_t kind, int32_t value, const C2String& text);

    // The action the last Start asked for.
    int32_t GetActionKind() const { return m_ActionKind; }
    uint32_t GetDurationMs() const { return m_DurationMs; }
    int32_t GetActionValue() const { return m_ActionValue; }
    const C2String& GetActionText() const { return m_ActionText; }

private:
    int32_t m_ActionKind = 0;
    uint32_t m_DurationMs = 0;
    int32_t m_ActionValue = 0;
    C2String m_ActionText;
};
