#pragma once
// Posts game event 43 with the user's id and the owner.
#include "world/interactions/CInteraction.h"

class CInteraction_Event : public CInteraction
{
public:
    CInteraction_Event();

    void Interact(CSoldier* user) override;
};
