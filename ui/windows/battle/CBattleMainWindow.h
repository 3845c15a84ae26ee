#pragma once
// The HUD root (window 4): what both layouts share; the layouts build the elements.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleMainWindow : public C2Window, public CEventHandler
{
public:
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
    // The milliseconds since the previous call; the unsigned difference keeps a
    // wrap of the millisecond counter small.
    float TakeElapsedMs();

    bool m_bPotionAnimationRunning = false;
    bool m_bLevelUpAnimationRunning = false;
    float m_fPotionAnimationTime = 0.0f;
    float m_fLevelUpAnimationTime = 0.0f;
    uint32_t m_nLastUpdateTime = 0;
};
