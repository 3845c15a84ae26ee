#pragma once
// The pause sign (window 53): shown while the battle is paused or stopped;
// a click on it resumes or pauses a single-user game.
#include "ui/C2Window.h"

#include <cstdint>

class C2BattlePauseWindow : public C2Window
{
public:
    static constexpr uint32_t kButton = 0;
    static constexpr uint32_t kText = 1;

    C2BattlePauseWindow(C2UI* manager, uint32_t windowId);
    ~C2BattlePauseWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    bool IsPaused() const { return m_bPaused; }

private:
    bool m_bPaused = false;
};
