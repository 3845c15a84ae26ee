#pragma once
// The mouse-and-keyboard heroic deeds window.
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include <cstdint>

class CBattleHeroicDeedsWindow_Win : public CBattleHeroicDeedsWindow
{
public:
    CBattleHeroicDeedsWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow_Win() override;

    void ApplyTexts() override;
    void OnHide() override;
    void ShowDeeds() override;
    void FillDeeds() override;
};
