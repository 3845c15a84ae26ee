#include "world/objects/CTreasureChest.h"

#include "foundation/GameUnbuilt.h"

bool CTreasureChest::HasPhysicsData() const
{
    GameUnbuilt("CTreasureChest::HasPhysicsData");
}

void CTreasureChest::BreakApart(CActor*)
{
    GameUnbuilt("CTreasureChest::BreakApart");
}
