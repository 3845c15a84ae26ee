#include "ui/windows/gamepad/CBattleHeroicDeedsWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleHeroicDeedsWindow_XBOX::CBattleHeroicDeedsWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleHeroicDeedsWindow(manager, windowId)
{
}

CBattleHeroicDeedsWindow_XBOX::~CBattleHeroicDeedsWindow_XBOX() = default;

void CBattleHeroicDeedsWindow_XBOX::ApplyTexts() {}
void CBattleHeroicDeedsWindow_XBOX::ShowDeeds()
{
    GameUnbuilt("CBattleHeroicDeedsWindow_XBOX::ShowDeeds");
}
