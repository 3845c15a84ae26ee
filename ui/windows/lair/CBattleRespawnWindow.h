#pragma once
// The respawn window (window 60).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleRespawnWindow : public C2Window, public CEventHandler
{
public:
    CBattleRespawnWindow(C2UI* manager, uint32_t windowId);
    ~CBattleRespawnWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
