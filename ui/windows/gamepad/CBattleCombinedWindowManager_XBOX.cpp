#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleCombinedWindowManager_XBOX::CBattleCombinedWindowManager_XBOX(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
}

CBattleCombinedWindowManager_XBOX::~CBattleCombinedWindowManager_XBOX() = default;

bool CBattleCombinedWindowManager_XBOX::OnEscape()
{
    return false;
}
void CBattleCombinedWindowManager_XBOX::UpdateVisible(float)
{
    GameUnbuilt("CBattleCombinedWindowManager_XBOX::UpdateVisible");
}
void CBattleCombinedWindowManager_XBOX::ApplyTexts() {}
