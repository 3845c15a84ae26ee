#pragma once
// Carried by a fallen hero: another player starts the timed resurrection
// and the realm hears of it (EVENT, kind 11).
#include "world/interactions/CInteraction.h"

class CInteraction_Resurrect : public CInteraction
{
public:
    CInteraction_Resurrect();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
