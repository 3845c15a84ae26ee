#include "units/components/CComponentPool.h"

#include "foundation/GameUnbuilt.h"

namespace
{
CComponentPool* g_pools[kComponentKindCount] = {};
}

CComponentPool::CComponentPool(int32_t kind, int32_t /*capacity*/, int32_t growthStep) : type(kind), growth(growthStep)
{
}

CComponentPool::~CComponentPool()
{
    // An empty pool has nothing to free; one with storage goes through Release.
    if (capacity > 0)
        Release();
}

CComponent* CComponentPool::Take() { GameUnbuilt("CComponentPool::Take"); }
void CComponentPool::Put(CComponent*) { GameUnbuilt("CComponentPool::Put"); }
void CComponentPool::Grow(int32_t) { GameUnbuilt("CComponentPool::Grow"); }
void CComponentPool::Allocate(int32_t) { GameUnbuilt("CComponentPool::Allocate"); }
int32_t CComponentPool::GetElementSize() const { GameUnbuilt("CComponentPool::GetElementSize"); }
void CComponentPool::Release() { GameUnbuilt("CComponentPool::Release"); }
int32_t CComponentPool::UpdateAll(float, CComponent**) { GameUnbuilt("CComponentPool::UpdateAll"); }

void CreateComponentPools()
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (g_pools[kind] == nullptr)
            g_pools[kind] = new CComponentPool(kind, kComponentPoolCapacity, kComponentPoolGrowthStep);
}

void DestroyComponentPools()
{
    for (CComponentPool*& pool : g_pools)
    {
        delete pool;
        pool = nullptr;
    }
}

CComponentPool* GetComponentPool(int32_t kind)
{
    if (kind < 0 || kind >= kComponentKindCount)
        return nullptr;
    return g_pools[kind];
}

// The pools hand out no components until they are built, so none is active.
int32_t UpdateAllComponents(float, CComponent**)
{
    GameLeastForm("UpdateAllComponents");
    return 0;
}
