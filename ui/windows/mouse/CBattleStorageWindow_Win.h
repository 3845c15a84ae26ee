#pragma once
// The mouse-and-keyboard stash.
#include "ui/windows/battle/CBattleStorageWindow.h"

#include <cstdint>

class CBattleStorageWindow_Win : public CBattleStorageWindow
{
public:
    CBattleStorageWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleStorageWindow_Win() override;

    void ApplyTexts() override;
    void FillGrid() override;
    void ClearItemViews() override;
    void Fill(bool front) override;
    void UpdateTabs() override;
};
