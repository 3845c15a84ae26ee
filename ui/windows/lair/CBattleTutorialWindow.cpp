#include "ui/windows/lair/CBattleTutorialWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleTutorialWindow::CBattleTutorialWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleTutorialWindow::~CBattleTutorialWindow() = default;

bool CBattleTutorialWindow::OnEscape()
{
    return false;
}
void CBattleTutorialWindow::ApplyTexts() {}
void CBattleTutorialWindow::OnShow()
{
    GameUnbuilt("CBattleTutorialWindow::OnShow");
}
void CBattleTutorialWindow::OnHide()
{
    GameUnbuilt("CBattleTutorialWindow::OnHide");
}

// The popup's layout from the item joins with the tutorial window's own work; until then nothing opens.
void CBattleTutorialWindow::ShowTutorial(const CTutorialItem&)
{
    GameLeastForm("CBattleTutorialWindow::ShowTutorial");
}
