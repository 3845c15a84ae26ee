#pragma once
// Opens the trophy display with the inventory beside it.
#include "world/interactions/CInteraction.h"

class CInteraction_TrophyDisplay : public CInteraction
{
public:
    CInteraction_TrophyDisplay();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
