#include "ui/windows/gamepad/CBattleCharacterSheetWindow_XBOX.h"

#include "foundation/GameUnbuilt.h"

CBattleCharacterSheetWindow_XBOX::CBattleCharacterSheetWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleCharacterSheetWindow(manager, windowId)
{
}

CBattleCharacterSheetWindow_XBOX::~CBattleCharacterSheetWindow_XBOX() = default;

void CBattleCharacterSheetWindow_XBOX::ApplyTexts() {}
void CBattleCharacterSheetWindow_XBOX::UpdateValues()
{
    GameUnbuilt("CBattleCharacterSheetWindow_XBOX::UpdateValues");
}
