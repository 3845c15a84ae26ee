#pragma once
// The lair siege window (window 12): waves, countdown and progress.
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLairSiegeWindow : public C2Window
{
public:
    CBattleLairSiegeWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLairSiegeWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    // Built with the window; declared for the code that calls them.
    void SetCountdown(uint32_t durationMs, uint32_t start);
    void SetProgress(int32_t value, int32_t maximum);
    void SetWave(int32_t index, int32_t count);
    void ShowBanner(int32_t kind);
    void ShowHostButtons(bool on);
};
