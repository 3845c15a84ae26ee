#pragma once
// Opens the trap slots window of the lair.
#include "world/interactions/CInteraction.h"

class CInteraction_TrapShop : public CInteraction
{
public:
    CInteraction_TrapShop();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
