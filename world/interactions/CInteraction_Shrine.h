#pragma once
// Praying at a shrine: its spell blesses the hero of every user (companions
// not), then the shrine cools down.
#include "world/interactions/CInteraction.h"

class CInteraction_Shrine : public CInteraction
{
public:
    CInteraction_Shrine();

    void Interact(CSoldier* user) override;
    // The owner's usable flag; the world's time stop does not count here.
    bool IsEnabled() override;
};
