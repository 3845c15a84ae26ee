#pragma once
// The trophy display (window 32): the profile's first three trophy slots.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CHero;

class C2BattleTrophyDisplayWindow : public C2Window, public CEventHandler
{
public:
    C2BattleTrophyDisplayWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleTrophyDisplayWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open();
    bool PlaceTrophy(CArtifact* artifact, CHero* hero, int32_t slot);
    void Refresh();
};
