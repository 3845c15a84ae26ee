#pragma once
// The mouse-and-keyboard alchemy window: tab buttons, two input slots and the
// result, essence bars, the cost line and the apply button.
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"

#include <cstdint>

class CBattleAlchemyWindow_Win : public CBattleAlchemyWindow
{
public:
    CBattleAlchemyWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow_Win() override;

    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void Refresh() override;
    void ShowWindow() override;

    // The apply button and the CKT_ENCHANT key.
    void ConfirmApply();

    bool OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnInputRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTabClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnApplyClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetTooltipSlot() const { return tooltipSlot; }

private:
    void FillSlot(int32_t k, CArtifact* item);

    int32_t tooltipSlot = 0;
};
