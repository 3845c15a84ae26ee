#include "ui/windows/battle/CBattleTrainerWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleTrainerWindow::CBattleTrainerWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleTrainerWindow::~CBattleTrainerWindow() = default;

void CBattleTrainerWindow::OnReset()
{
    GameUnbuilt("CBattleTrainerWindow::OnReset");
}
bool CBattleTrainerWindow::OnEscape()
{
    return false;
}
void CBattleTrainerWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleTrainerWindow::Update");
}
void CBattleTrainerWindow::ApplyTexts() {}
void CBattleTrainerWindow::OnShow()
{
    GameUnbuilt("CBattleTrainerWindow::OnShow");
}
void CBattleTrainerWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleTrainerWindow::OnEvent");
}

// Shows the window; the title and the skill lists come with its own issue.
void CBattleTrainerWindow::Open(const C2String&, const A2Array<uint32_t>&, const A2Array<uint32_t>&)
{
    GameLeastForm("CBattleTrainerWindow::Open");
    Show(false);
}
