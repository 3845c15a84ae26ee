#pragma once
// Opens the hero's ability point reset; the hero's interaction object stays as it was.
#include "world/interactions/CInteraction.h"

class CInteraction_ResetAbility : public CInteraction
{
public:
    CInteraction_ResetAbility();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
