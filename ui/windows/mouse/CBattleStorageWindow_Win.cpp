#include "ui/windows/mouse/CBattleStorageWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleStorageWindow_Win::CBattleStorageWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleStorageWindow(manager, windowId)
{
}

CBattleStorageWindow_Win::~CBattleStorageWindow_Win() = default;

void CBattleStorageWindow_Win::ApplyTexts() {}
void CBattleStorageWindow_Win::FillGrid()
{
    GameUnbuilt("CBattleStorageWindow_Win::FillGrid");
}
void CBattleStorageWindow_Win::ClearItemViews()
{
    GameUnbuilt("CBattleStorageWindow_Win::ClearItemViews");
}
void CBattleStorageWindow_Win::Fill(bool)
{
    GameUnbuilt("CBattleStorageWindow_Win::Fill");
}
void CBattleStorageWindow_Win::UpdateTabs()
{
    GameUnbuilt("CBattleStorageWindow_Win::UpdateTabs");
}
