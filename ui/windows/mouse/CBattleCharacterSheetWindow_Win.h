#pragma once
// The mouse-and-keyboard character sheet.
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include <cstdint>

class CBattleCharacterSheetWindow_Win : public CBattleCharacterSheetWindow
{
public:
    CBattleCharacterSheetWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow_Win() override;

    void ApplyTexts() override;
    void UpdateValues() override;
};
