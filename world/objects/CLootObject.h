#pragma once
// A loot entry lying on the ground until a hero picks it up.
#include "world/SLootItem.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class CLootObject : public CAnimActor
{
public:
    // The hero the loot belongs to; 0: everybody.
    uint32_t GetOwner() const { return owner; }

private:
    SLootItem entry;
    uint32_t owner = 0;
};
