#pragma once
// The gamepad heroic deeds window.
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include <cstdint>

class CBattleHeroicDeedsWindow_XBOX : public CBattleHeroicDeedsWindow
{
public:
    CBattleHeroicDeedsWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow_XBOX() override;

    void ApplyTexts() override;
    void ShowDeeds() override;
};
