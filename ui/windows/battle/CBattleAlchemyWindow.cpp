#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleAlchemyWindow::CBattleAlchemyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleAlchemyWindow::~CBattleAlchemyWindow() = default;

bool CBattleAlchemyWindow::OnEscape()
{
    return false;
}
void CBattleAlchemyWindow::ApplyTexts() {}
void CBattleAlchemyWindow::OnShow()
{
    GameUnbuilt("CBattleAlchemyWindow::OnShow");
}
void CBattleAlchemyWindow::OnHide()
{
    GameUnbuilt("CBattleAlchemyWindow::OnHide");
}
void CBattleAlchemyWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleAlchemyWindow::OnEvent");
}
bool CBattleAlchemyWindow::MatchesInput(CArtifact*)
{
    GameUnbuilt("CBattleAlchemyWindow::MatchesInput");
}

// Shows the window; the tabs the words enable come with the window's own issue.
void CBattleAlchemyWindow::Open(const C2String&)
{
    GameLeastForm("CBattleAlchemyWindow::Open");
    Show(false);
}
void CBattleAlchemyWindow::PutInput(CArtifact*, int32_t)
{
    GameUnbuilt("CBattleAlchemyWindow::PutInput");
}
