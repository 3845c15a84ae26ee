#pragma once
// Sacrifices one of the items the altar accepts from the hero's inventory
// and casts the altar's spell for it at the hero.
#include "world/interactions/CInteraction.h"

class CArtifact;
class CHero;

class CInteraction_Altar : public CInteraction
{
public:
    CInteraction_Altar();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    // Casts the item's spell at the hero and deletes one of its stack;
    // nothing (and the item stays) without the record, component or spell.
    void Sacrifice(CHero* hero, CArtifact* artifact);
};
