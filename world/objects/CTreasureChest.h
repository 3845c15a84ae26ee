#pragma once
// A chest on the map, of a chest type, holding loot until it is opened.
#include "world/actors/CAnimActor.h"

class CActor;

class CTreasureChest : public CAnimActor
{
public:
    // Whether the chest's model has physics data to burst open with.
    bool HasPhysicsData() const;
    // Bursts the chest open, pushed away from the hitter.
    void BreakApart(CActor* hitter);
};
