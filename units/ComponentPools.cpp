/*
 * Keeps one pool per component kind in a file-wide table: creation fills only null slots and
 * destruction nulls them again, so either call can be repeated.
 */
#include "units/ComponentPools.h"

namespace
{
CComponentPool* g_pools[kComponentKindCount] = {};
}

void CreateComponentPools()
{
    for (CComponentPool*& pool : g_pools)
        if (pool == nullptr)
            pool = new CComponentPool(kComponentPoolCapacity, kComponentPoolGrowthStep);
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
