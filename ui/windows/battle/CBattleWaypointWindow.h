#pragma once
// The waypoint window (window 38).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleWaypointWindow : public C2Window, public CEventHandler
{
public:
    CBattleWaypointWindow(C2UI* manager, uint32_t windowId);
    ~CBattleWaypointWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
