#include "units/components/CComponent.h"

void CComponent::SetOwner(CComponentOwner* newOwner)
{
    OnOwnerChanged(owner, newOwner);
    owner = newOwner;
}
