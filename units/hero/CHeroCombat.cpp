// The hero's parts of a strike's damage list: the companion's factor and the fury bonus.
#include "units/hero/CHero.h"

#include "skills/SActionContext.h"
#include "units/companion/CCompanion.h"

void CHero::ApplyCompanionDamageFactor(A2Array<SDamage>& list)
{
    auto* companion = dynamic_cast<CCompanion*>(this);
    if (companion == nullptr)
        return;
    const float factor = companion->GetDamageFactor();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list[i].value *= factor;
}

void CHero::ApplyFuryDamageBonus(A2Array<SDamage>& list)
{
    ApplyFuryFactor(list);
}
