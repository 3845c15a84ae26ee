#include "ui/windows/gamepad/CBattleWindowManager_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleWindowManager_XBOX::CBattleWindowManager_XBOX(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleWindowManager_XBOX::~CBattleWindowManager_XBOX() = default;

bool CBattleWindowManager_XBOX::OnEscape()
{
    return false;
}
void CBattleWindowManager_XBOX::UpdateVisible(float)
{
    GameUnbuilt("CBattleWindowManager_XBOX::UpdateVisible");
}
void CBattleWindowManager_XBOX::ApplyTexts() {}
void CBattleWindowManager_XBOX::OnShow()
{
    GameUnbuilt("CBattleWindowManager_XBOX::OnShow");
}
