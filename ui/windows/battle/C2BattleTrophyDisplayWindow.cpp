#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"

#include "foundation/GameUnbuilt.h"

C2BattleTrophyDisplayWindow::C2BattleTrophyDisplayWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

C2BattleTrophyDisplayWindow::~C2BattleTrophyDisplayWindow() = default;

bool C2BattleTrophyDisplayWindow::OnEscape()
{
    return false;
}
void C2BattleTrophyDisplayWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleTrophyDisplayWindow::Update");
}
void C2BattleTrophyDisplayWindow::ApplyTexts() {}
void C2BattleTrophyDisplayWindow::OnShow()
{
    GameUnbuilt("C2BattleTrophyDisplayWindow::OnShow");
}
void C2BattleTrophyDisplayWindow::OnHide()
{
    GameUnbuilt("C2BattleTrophyDisplayWindow::OnHide");
}
void C2BattleTrophyDisplayWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleTrophyDisplayWindow::OnEvent");
}

// Shows the display; its slots are filled by the window's own issue.
void C2BattleTrophyDisplayWindow::Open()
{
    GameLeastForm("C2BattleTrophyDisplayWindow::Open");
    Show(false);
}

bool C2BattleTrophyDisplayWindow::PlaceTrophy(CArtifact*, CHero*, int32_t)
{
    GameUnbuilt("C2BattleTrophyDisplayWindow::PlaceTrophy");
}
