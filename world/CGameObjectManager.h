#pragma once
// The per-level registry of the world objects: it creates, finds, updates and
// draws the map objects and the loot lying on the ground. The battle core owns
// one for the running level.
#include "platform/D3DXMath.h"

#include <cstdint>

class CHero;
class CLootObject;
struct SLootItem;

class CGameObjectManager
{
public:
    // Turns an entry into a loot object on the ground and registers it; level
    // -1 means the hero's level (the local hero's without one, else 0). Null
    // when nothing was created.
    CLootObject* CreateLoot(const SLootItem& entry, const D3DXVECTOR2& position, const D3DXVECTOR2& direction,
                            CHero* hero, int32_t level);
};
