// Finding the caster component of an object named by its holder.
#include "foundation/GameUnbuilt.h"
#include "foundation/SIDHolder.h"

CComponent_Caster* SIDHolder::GetCasterComponent() const
{
    GameUnbuilt("SIDHolder::GetCasterComponent");
}
