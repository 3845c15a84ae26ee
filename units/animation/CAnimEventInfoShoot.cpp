#include "units/animation/CAnimEventInfoShoot.h"

#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"

void CAnimEventInfoShoot::Perform(CAnimActor* /*actor*/)
{
    // The shot joins with the battle core's shot resolution and the spells.
    GameUnbuilt("CAnimEventInfoShoot::Perform");
}

void CAnimEventInfoShoot::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
        archive.WriteInt32(shooterId);
    else
        archive.ReadInt32(shooterId);
    archive.SerializeID(target);
}
