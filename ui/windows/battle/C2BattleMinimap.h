#pragma once
// The corner minimap (window 11).
#include "ui/C2Window.h"
#include "ui/windows/battle/CBattleMapBase.h"

#include <cstdint>

class C2BattleMinimap : public C2Window, public CBattleMapBase
{
public:
    C2BattleMinimap(C2UI* manager, uint32_t windowId);
    ~C2BattleMinimap() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
};
