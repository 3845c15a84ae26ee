/*
 * Stores and loads one placement record whose length depends on the archive version. Serialize and
 * GetRecordSize use the same two version limits, so a field added to one must be added to the
 * other.
 */
#include "render/effects/SPSInstance.h"

#include "foundation/C2Archive.h"

SPSInstance::SPSInstance()
{
    D3DXMatrixIdentity(&mWorld);
}

void SPSInstance::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteMatrix(mWorld);
        if (version < kVersionInstanceRecord)
            return;
        archive.WriteFloat(fFadeFactor);
        if (version >= kVersionInstanceFade)
        {
            archive.WriteInt32(nFadeMode);
            archive.WriteFloat(fFadeDuration);
            archive.WriteFloat(fFadeElapsed);
        }
        return;
    }
    archive.ReadMatrix(mWorld);
    if (version < kVersionInstanceRecord)
        return;
    archive.ReadFloat(fFadeFactor);
    if (version >= kVersionInstanceFade)
    {
        archive.ReadInt32(nFadeMode);
        archive.ReadFloat(fFadeDuration);
        archive.ReadFloat(fFadeElapsed);
    }
}

uint32_t SPSInstance::GetRecordSize(uint32_t version)
{
    // 16 matrix floats take 64 bytes, the fade factor makes 68, and mode, duration and elapsed
    // time make 80.
    if (version < kVersionInstanceRecord)
        return 64;
    return version >= kVersionInstanceFade ? 80 : 68;
}
