#pragma once
// The HUD root (window 4): what both layouts share; the layouts build the elements.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class C2UIElement;

class CBattleMainWindow : public C2Window, public CEventHandler
{
public:
    // One image of the HUD's frame (a gear, a cover, the frame) under its control index.
    struct SHudFrameImage
    {
        uint32_t index;
        C2Rect rect;
        const char16_t* path;
    };

    CBattleMainWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMainWindow() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    virtual void UpdateSkillBar(float elapsedMs);
    virtual void UpdatePotionAnimation(float elapsedMs);
    virtual void UpdateLevelUpAnimation(float elapsedMs);
    virtual void UpdatePowerUpCombo(float elapsedMs);
    virtual void UpdatePopupLayout();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Start an animation with the gear sound; nothing while it runs.
    void StartPotionAnimation();
    void StartLevelUpAnimation();

    bool IsPotionAnimationRunning() const { return m_bPotionAnimationRunning; }
    bool IsLevelUpAnimationRunning() const { return m_bLevelUpAnimationRunning; }
    float GetPotionAnimationTime() const { return m_fPotionAnimationTime; }
    float GetLevelUpAnimationTime() const { return m_fLevelUpAnimationTime; }

protected:
    // Makes the frame images in their order, then the experience bar: the
    // empty bar with its tooltip and the fill linked to it, over one strip.
    // Each element goes to the window through add, with its control index.
    void BuildFrameAndExperienceBar(const SHudFrameImage* images, size_t count, uint32_t emptyBar, uint32_t fullBar,
                                    const std::function<void(C2UIElement*, uint32_t)>& add);

    // The milliseconds since the previous call; the unsigned difference keeps a
    // wrap of the millisecond counter small.
    float TakeElapsedMs();

    bool m_bPotionAnimationRunning = false;
    bool m_bLevelUpAnimationRunning = false;
    float m_fPotionAnimationTime = 0.0f;
    float m_fLevelUpAnimationTime = 0.0f;
    uint32_t m_nLastUpdateTime = 0;
};
