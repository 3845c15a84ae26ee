#pragma once
// The full-screen map (window 24).
#include "ui/C2Window.h"
#include "ui/windows/battle/CBattleMapBase.h"

#include <cstdint>

class CBattleMapWindow : public C2Window, public CBattleMapBase
{
public:
    CBattleMapWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMapWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
