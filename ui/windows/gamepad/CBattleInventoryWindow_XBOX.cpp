#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleInventoryWindow_XBOX::CBattleInventoryWindow_XBOX(C2UI* manager, uint32_t windowId, int32_t owner)
    : CBattleInventoryWindow(manager, windowId), m_nOwner(owner)
{
}

CBattleInventoryWindow_XBOX::~CBattleInventoryWindow_XBOX() = default;

void CBattleInventoryWindow_XBOX::ApplyTexts() {}
void CBattleInventoryWindow_XBOX::OnShow()
{
    GameUnbuilt("CBattleInventoryWindow_XBOX::OnShow");
}
void CBattleInventoryWindow_XBOX::OnHide()
{
    GameUnbuilt("CBattleInventoryWindow_XBOX::OnHide");
}
void CBattleInventoryWindow_XBOX::Refill()
{
    GameUnbuilt("CBattleInventoryWindow_XBOX::Refill");
}
