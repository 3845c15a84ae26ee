#pragma once
// The gamepad character sheet.
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include <cstdint>

class CBattleCharacterSheetWindow_XBOX : public CBattleCharacterSheetWindow
{
public:
    CBattleCharacterSheetWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow_XBOX() override;

    void ApplyTexts() override;
    void UpdateValues() override;
};
