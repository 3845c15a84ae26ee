#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleCompanionWindow_Win::CBattleCompanionWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleCompanionWindow(manager, windowId)
{
}

CBattleCompanionWindow_Win::~CBattleCompanionWindow_Win() = default;

void CBattleCompanionWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleCompanionWindow_Win::Update");
}
void CBattleCompanionWindow_Win::ApplyTexts() {}
void CBattleCompanionWindow_Win::OnShow()
{
    GameUnbuilt("CBattleCompanionWindow_Win::OnShow");
}
void CBattleCompanionWindow_Win::OnHide()
{
    GameUnbuilt("CBattleCompanionWindow_Win::OnHide");
}
void CBattleCompanionWindow_Win::UpdateValues()
{
    GameUnbuilt("CBattleCompanionWindow_Win::UpdateValues");
}
void CBattleCompanionWindow_Win::ClearInventoryGrid()
{
    GameUnbuilt("CBattleCompanionWindow_Win::ClearInventoryGrid");
}
// The crafting windows turn the sheet to its first tab; until the sheet's
// tabs are built that changes nothing.
void CBattleCompanionWindow_Win::SetTab(int32_t)
{
    GameLeastForm("CBattleCompanionWindow_Win::SetTab");
}
