#include "ui/windows/mouse/CBattleCharacterSheetWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleCharacterSheetWindow_Win::CBattleCharacterSheetWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleCharacterSheetWindow(manager, windowId)
{
}

CBattleCharacterSheetWindow_Win::~CBattleCharacterSheetWindow_Win() = default;

void CBattleCharacterSheetWindow_Win::ApplyTexts() {}
void CBattleCharacterSheetWindow_Win::UpdateValues()
{
    GameUnbuilt("CBattleCharacterSheetWindow_Win::UpdateValues");
}
