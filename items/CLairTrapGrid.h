#pragma once
// The traps built in the lair and the grid cells they take. The profile
// creates it with itself. Building, placing and storing lair traps join with
// the lair; until then the grid has built none and removes none.
#include <cstdint>

class C2GameStateData;

class CLairTrapGrid
{
public:
    // The lair capacity the battle's traps take: the capacity cost of the
    // trap type of every trap registered in the entity manager.
    int32_t GetUsedCapacity() const;
    // Removes one randomly chosen built trap; false when it removed none.
    bool RemoveRandomTrap();
};
