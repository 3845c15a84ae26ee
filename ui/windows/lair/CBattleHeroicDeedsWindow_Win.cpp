#include "ui/windows/lair/CBattleHeroicDeedsWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleHeroicDeedsWindow_Win::CBattleHeroicDeedsWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleHeroicDeedsWindow(manager, windowId)
{
}

CBattleHeroicDeedsWindow_Win::~CBattleHeroicDeedsWindow_Win() = default;

void CBattleHeroicDeedsWindow_Win::ApplyTexts() {}
void CBattleHeroicDeedsWindow_Win::OnHide()
{
    GameUnbuilt("CBattleHeroicDeedsWindow_Win::OnHide");
}
void CBattleHeroicDeedsWindow_Win::ShowDeeds()
{
    GameUnbuilt("CBattleHeroicDeedsWindow_Win::ShowDeeds");
}
void CBattleHeroicDeedsWindow_Win::FillDeeds()
{
    GameUnbuilt("CBattleHeroicDeedsWindow_Win::FillDeeds");
}
