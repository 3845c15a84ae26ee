#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleAlchemyWindow_XBOX::CBattleAlchemyWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleAlchemyWindow(manager, windowId)
{
}

CBattleAlchemyWindow_XBOX::~CBattleAlchemyWindow_XBOX() = default;

void CBattleAlchemyWindow_XBOX::UpdateVisible(float)
{
    GameUnbuilt("CBattleAlchemyWindow_XBOX::UpdateVisible");
}
void CBattleAlchemyWindow_XBOX::ApplyTexts() {}
void CBattleAlchemyWindow_XBOX::Refresh()
{
    GameUnbuilt("CBattleAlchemyWindow_XBOX::Refresh");
}
void CBattleAlchemyWindow_XBOX::ShowWindow()
{
    GameUnbuilt("CBattleAlchemyWindow_XBOX::ShowWindow");
}
