#pragma once
// Opens the window where the hero learns traps.
#include "world/interactions/CInteraction.h"

class CInteraction_TrapLearn : public CInteraction
{
public:
    CInteraction_TrapLearn();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
