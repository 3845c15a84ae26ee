#pragma once
// The profile list (window 9): the player picks which player profile to use
// among those the settings hold. It neither makes nor deletes profiles, and
// only a choice closes it.
#include "ui/C2Window.h"

#include <cstdint>

class CMenuProfileListWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kList = 1;
    static constexpr uint32_t kSelectButton = 2;

    CMenuProfileListWindow(C2UI* manager, uint32_t windowId);
    ~CMenuProfileListWindow() override;

    // Refused: the window closes only by a choice.
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    // One row per profile; the selected profile's row, else the stored one, selected.
    void FillList();
    // The list's selected row; false when none.
    bool GetChosenRow(int32_t& row);
    // Takes the chosen row as the profile and closes, once profiles exist.
    void OnProfileChosen(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
};
