#pragma once
// Opens the artifact forge with the inventory beside it.
#include "world/interactions/CInteraction.h"

class CInteraction_ArtifactForge : public CInteraction
{
public:
    CInteraction_ArtifactForge();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
