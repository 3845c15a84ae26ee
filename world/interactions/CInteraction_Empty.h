#pragma once
// Offers nothing: a use does nothing.
#include "world/interactions/CInteraction.h"

class CInteraction_Empty : public CInteraction
{
public:
    CInteraction_Empty();

    void Interact(CSoldier* user) override;
};
