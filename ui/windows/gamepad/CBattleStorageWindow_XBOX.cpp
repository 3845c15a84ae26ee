#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleStorageWindow_XBOX::CBattleStorageWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleStorageWindow(manager, windowId)
{
}

CBattleStorageWindow_XBOX::~CBattleStorageWindow_XBOX() = default;

void CBattleStorageWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleStorageWindow_XBOX::Update");
}
void CBattleStorageWindow_XBOX::ApplyTexts() {}
void CBattleStorageWindow_XBOX::FillGrid()
{
    GameUnbuilt("CBattleStorageWindow_XBOX::FillGrid");
}
void CBattleStorageWindow_XBOX::ClearItemViews()
{
    GameUnbuilt("CBattleStorageWindow_XBOX::ClearItemViews");
}
void CBattleStorageWindow_XBOX::Fill(bool)
{
    GameUnbuilt("CBattleStorageWindow_XBOX::Fill");
}
void CBattleStorageWindow_XBOX::UpdateTabs()
{
    GameUnbuilt("CBattleStorageWindow_XBOX::UpdateTabs");
}
