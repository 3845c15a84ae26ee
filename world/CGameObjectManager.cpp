#include "world/CGameObjectManager.h"

#include "foundation/GameUnbuilt.h"

CLootObject* CGameObjectManager::CreateLoot(const SLootItem&, const D3DXVECTOR2&, const D3DXVECTOR2&, CHero*, int32_t)
{
    GameUnbuilt("CGameObjectManager::CreateLoot");
}
