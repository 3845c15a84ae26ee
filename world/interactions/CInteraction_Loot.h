#pragma once
// Empties a container (a chest, a corpse, any actor with loot): drops its
// items on the ground around the heroes, then detaches itself so that the
// container is used once.
#include "foundation/A2Array.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction.h"

class CInteraction_Loot : public CInteraction
{
public:
    CInteraction_Loot();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return true; }

    A2Array<SLootItem>& GetLootItems() { return lootItems; }

private:
    A2Array<SLootItem> lootItems;
};
