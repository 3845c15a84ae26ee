#include "ui/windows/lair/CBattleSplitWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleSplitWindow::CBattleSplitWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleSplitWindow::~CBattleSplitWindow() = default;

bool CBattleSplitWindow::OnEscape()
{
    return false;
}
void CBattleSplitWindow::ApplyTexts() {}
void CBattleSplitWindow::OnShow()
{
    GameUnbuilt("CBattleSplitWindow::OnShow");
}
void CBattleSplitWindow::OnHide()
{
    GameUnbuilt("CBattleSplitWindow::OnHide");
}
void CBattleSplitWindow::Setup(int32_t, int32_t, int32_t, const C2String&, CFunctorSplitWinBase*, uint64_t)
{
    GameUnbuilt("CBattleSplitWindow::Setup");
}
