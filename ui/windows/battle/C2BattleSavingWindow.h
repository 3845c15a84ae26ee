#pragma once
// The saving sign (window 68): an animated icon and "Saving" with running
// dots while the battle waits to leave a level, for at most five seconds.
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleSavingWindow : public C2Window
{
public:
    static constexpr uint32_t kIcon = 0;
    static constexpr uint32_t kText = 1;

    C2BattleSavingWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleSavingWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;

    int32_t GetDotCount() const { return m_nDotCount; }

private:
    uint32_t m_nShownTime = 0;
    int32_t m_nDotCount = 0;
    uint32_t m_nNextDotTime = 0;
};
