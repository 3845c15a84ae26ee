#pragma once
// Using a trap removes it; nobody is checked but the owner.
#include "world/interactions/CInteraction.h"

class CInteraction_Trap : public CInteraction
{
public:
    CInteraction_Trap();

    void Interact(CSoldier* user) override;
};
