#pragma once
// Opens the ink monster window.
#include "world/interactions/CInteraction.h"

class CInteraction_InkMonster : public CInteraction
{
public:
    CInteraction_InkMonster();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
