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

    // Built with the window; declared for the code that calls them.
    void StartFirstSpin();
    void StartSecondSpin();
};
