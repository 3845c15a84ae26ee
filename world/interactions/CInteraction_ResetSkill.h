#pragma once
// Opens the skill point reset; the hero's interaction object stays as it was.
#include "world/interactions/CInteraction.h"

class CInteraction_ResetSkill : public CInteraction
{
public:
    CInteraction_ResetSkill();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
