#include "ui/windows/lair/CBattleMultiEntranceWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleMultiEntranceWindow::CBattleMultiEntranceWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

CBattleMultiEntranceWindow::~CBattleMultiEntranceWindow() = default;

bool CBattleMultiEntranceWindow::OnEscape()
{
    return false;
}
void CBattleMultiEntranceWindow::ApplyTexts() {}
void CBattleMultiEntranceWindow::OnShow()
{
    GameUnbuilt("CBattleMultiEntranceWindow::OnShow");
}
void CBattleMultiEntranceWindow::OnHide()
{
    GameUnbuilt("CBattleMultiEntranceWindow::OnHide");
}

// Shows the map; its entries come with the window's own issue.
void CBattleMultiEntranceWindow::Open(CInteraction_MultiEntrance*, const A2Array<C2String>&)
{
    GameLeastForm("CBattleMultiEntranceWindow::Open");
    Show(false);
}
