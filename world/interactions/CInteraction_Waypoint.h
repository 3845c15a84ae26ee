#pragma once
// Activates an enabled waypoint and opens the waypoint window.
#include "world/interactions/CInteraction.h"

class CInteraction_Waypoint : public CInteraction
{
public:
    CInteraction_Waypoint();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
