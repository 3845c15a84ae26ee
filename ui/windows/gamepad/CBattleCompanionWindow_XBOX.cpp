#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleCompanionWindow_XBOX::CBattleCompanionWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleCompanionWindow(manager, windowId)
{
}

CBattleCompanionWindow_XBOX::~CBattleCompanionWindow_XBOX() = default;

void CBattleCompanionWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleCompanionWindow_XBOX::Update");
}
void CBattleCompanionWindow_XBOX::ApplyTexts() {}
void CBattleCompanionWindow_XBOX::OnShow()
{
    GameUnbuilt("CBattleCompanionWindow_XBOX::OnShow");
}
void CBattleCompanionWindow_XBOX::OnHide()
{
    GameUnbuilt("CBattleCompanionWindow_XBOX::OnHide");
}
void CBattleCompanionWindow_XBOX::UpdateValues()
{
    GameUnbuilt("CBattleCompanionWindow_XBOX::UpdateValues");
}
