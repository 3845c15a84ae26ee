#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleIdentifyProgressWindow::C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
}

C2BattleIdentifyProgressWindow::~C2BattleIdentifyProgressWindow() = default;

bool C2BattleIdentifyProgressWindow::OnEscape()
{
    return false;
}
void C2BattleIdentifyProgressWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleIdentifyProgressWindow::Update");
}
void C2BattleIdentifyProgressWindow::ApplyTexts() {}
void C2BattleIdentifyProgressWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleIdentifyProgressWindow::OnEvent");
}

// Shows the window and keeps the action; the progress bar and the action's
// end come with the window's own issue.
void C2BattleIdentifyProgressWindow::Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text)
{
    GameLeastForm("C2BattleIdentifyProgressWindow::Start");
    m_ActionKind = kind;
    m_DurationMs = durationMs;
    m_ActionValue = value;
    m_ActionText = text;
    Show(false);
}
