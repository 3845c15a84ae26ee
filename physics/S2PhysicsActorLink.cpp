/*
 * Moves a link to or from an archive: six 32-bit fields, then a 64-byte matrix, always in this
 * order.
 */
#include "physics/S2PhysicsActorLink.h"

#include "physics/PhysicsArchive.h"

void S2PhysicsActorLink::Serialize(C2Archive& archive)
{
    SerializeValues(archive, nKind, nModelId, nEntityId, nExtraId, nFrameIndex, nBoneIndex);
    if (archive.IsStoring())
    {
        archive.WriteMatrix(mOffset);
        return;
    }
    archive.ReadMatrix(mOffset);
    mCurrent = PhysicsIdentityMatrix();
    mReference = PhysicsIdentityMatrix();
}
