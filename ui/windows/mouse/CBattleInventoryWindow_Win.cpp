#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleInventoryWindow_Win::CBattleInventoryWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleInventoryWindow(manager, windowId)
{
}

CBattleInventoryWindow_Win::~CBattleInventoryWindow_Win() = default;

void CBattleInventoryWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleInventoryWindow_Win::Update");
}
void CBattleInventoryWindow_Win::ApplyTexts() {}
void CBattleInventoryWindow_Win::OnShow()
{
    GameUnbuilt("CBattleInventoryWindow_Win::OnShow");
}
void CBattleInventoryWindow_Win::OnHide()
{
    GameUnbuilt("CBattleInventoryWindow_Win::OnHide");
}
void CBattleInventoryWindow_Win::Refill()
{
    GameUnbuilt("CBattleInventoryWindow_Win::Refill");
}
void CBattleInventoryWindow_Win::CancelDrag(bool)
{
    GameUnbuilt("CBattleInventoryWindow_Win::CancelDrag");
}
