#include "units/animation/CAnimEventInfoMagic.h"

#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"

void CAnimEventInfoMagic::Perform(CAnimActor* /*actor*/)
{
    GameUnbuilt("CAnimEventInfoMagic::Perform");
}

void CAnimEventInfoMagic::Serialize(C2Archive& archive)
{
    SerializeInt(archive, magicId);
}
