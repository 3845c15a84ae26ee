/*
 * Passes idle marks to the component's pool and announces an owner change before storing it.
 */
#include "units/components/CComponent.h"

#include "units/components/CComponentPool.h"

void CComponent::SetIdle(bool idle)
{
    if (pool != nullptr)
        pool->SetIdle(poolIndex, idle);
}

void CComponent::SetOwner(CComponentOwner* newOwner)
{
    OnOwnerChanged(owner, newOwner);
    owner = newOwner;
}
