#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleLowerRightWindow_XBOX::CBattleLowerRightWindow_XBOX(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
}

CBattleLowerRightWindow_XBOX::~CBattleLowerRightWindow_XBOX() = default;

bool CBattleLowerRightWindow_XBOX::OnEscape()
{
    return false;
}
void CBattleLowerRightWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleLowerRightWindow_XBOX::Update");
}
void CBattleLowerRightWindow_XBOX::ApplyTexts() {}
