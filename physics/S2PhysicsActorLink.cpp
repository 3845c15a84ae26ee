#include "physics/S2PhysicsActorLink.h"

#include "foundation/C2Archive.h"

void S2PhysicsActorLink::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(nKind);
        archive.WriteInt32(nModelId);
        archive.WriteInt32(nEntityId);
        archive.WriteInt32(nExtraId);
        archive.WriteInt32(nFrameIndex);
        archive.WriteInt32(nBoneIndex);
        archive.WriteMatrix(mOffset);
        return;
    }
    archive.ReadInt32(nKind);
    archive.ReadInt32(nModelId);
    archive.ReadInt32(nEntityId);
    archive.ReadInt32(nExtraId);
    archive.ReadInt32(nFrameIndex);
    archive.ReadInt32(nBoneIndex);
    archive.ReadMatrix(mOffset);
    D3DXMatrixIdentity(&mCurrent);
    D3DXMatrixIdentity(&mReference);
}
