#pragma once
// The gamepad heroic deeds window (window 23): ten rows of deeds with their
// icons, names and progress toward the next level, a selection that the pad
// moves one deed at a time, wrapping at the ends, and a slider.
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include <cstdint>

class CBattleHeroicDeedsWindow_XBOX : public CBattleHeroicDeedsWindow
{
public:
    static constexpr int32_t kRows = 10;
    static constexpr uint32_t kRowImage = 5;     // + r
    static constexpr uint32_t kRowIcon = 15;     // + r
    static constexpr uint32_t kRowName = 25;     // + r
    static constexpr uint32_t kRowBarFrame = 35; // + r
    static constexpr uint32_t kRowBar = 45;      // + r
    static constexpr uint32_t kRowProgress = 55; // + r
    static constexpr uint32_t kSlider = 65;

    CBattleHeroicDeedsWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow_XBOX() override;

    void ApplyTexts() override;
    // Draws the visible rows from the first shown row on.
    void ShowDeeds() override;

    void OnScroll(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowMessage(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetSelected() const { return m_nSelected; }

private:
    int32_t m_nSelected = 0;
};
