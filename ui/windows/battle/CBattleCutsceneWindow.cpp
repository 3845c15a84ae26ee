#include "ui/windows/battle/CBattleCutsceneWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleCutsceneWindow::CBattleCutsceneWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleCutsceneWindow::~CBattleCutsceneWindow() = default;

bool CBattleCutsceneWindow::OnEscape()
{
    return false;
}
void CBattleCutsceneWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleCutsceneWindow::Update");
}
void CBattleCutsceneWindow::ApplyTexts() {}
bool CBattleCutsceneWindow::CanShow(bool)
{
    GameUnbuilt("CBattleCutsceneWindow::CanShow");
}
void CBattleCutsceneWindow::OnShow()
{
    GameUnbuilt("CBattleCutsceneWindow::OnShow");
}
bool CBattleCutsceneWindow::CanHide()
{
    GameUnbuilt("CBattleCutsceneWindow::CanHide");
}
void CBattleCutsceneWindow::OnHide()
{
    GameUnbuilt("CBattleCutsceneWindow::OnHide");
}
void CBattleCutsceneWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleCutsceneWindow::OnEvent");
}
void CBattleCutsceneWindow::ChooseAnswer(int32_t) { GameUnbuilt("CBattleCutsceneWindow::ChooseAnswer"); }
