// Finding the caster component of an object named by its holder.
#include "foundation/SIDHolder.h"

#include "skills/HolderComponents.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponent_Caster.h"

CComponent_Caster* SIDHolder::GetCasterComponent() const
{
    CComponentOwner* owner = GetHolderComponentOwner(*this);
    return owner != nullptr ? static_cast<CComponent_Caster*>(owner->GetComponent(COMPONENT_CASTER)) : nullptr;
}
