#pragma once
// Opens the companion's ability point reset (the second reset window); the hero's interaction object stays as it was.
#include "world/interactions/CInteraction.h"

class CInteraction_ResetViraveze : public CInteraction
{
public:
    CInteraction_ResetViraveze();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
