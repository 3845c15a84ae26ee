#pragma once
// The gamepad stash.
#include "ui/windows/battle/CBattleStorageWindow.h"

#include <cstdint>

class CBattleStorageWindow_XBOX : public CBattleStorageWindow
{
public:
    CBattleStorageWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleStorageWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void FillGrid() override;
    void ClearItemViews() override;
    void Fill(bool front) override;
    void UpdateTabs() override;
};
