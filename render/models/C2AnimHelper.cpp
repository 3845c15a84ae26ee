#include "render/models/C2AnimHelper.h"

#include "foundation/C2Archive.h"

void S2AnimationDescriptor::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(nEntryIndex);
        archive.WriteInt32(nAnimationType);
        archive.WriteInt32(nLength);
        if (version >= kVersionAnimationEventList)
        {
            archive.WriteInt32(aEvents.GetCount());
            for (uint32_t time : aEvents)
                archive.WriteInt32(time);
        }
        else
        {
            archive.WriteInt32(aEvents.IsEmpty() ? 0u : aEvents[0]);
        }
        if (version >= kVersionAnimationNameHash)
            archive.WriteInt32(nNameHash);
        return;
    }
    archive.ReadInt32(nEntryIndex);
    archive.ReadInt32(nAnimationType);
    archive.ReadInt32(nLength);
    aEvents.Clear();
    if (version >= kVersionAnimationEventList)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 4))
        {
            archive.SetOverrun();
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t time = 0;
            archive.ReadInt32(time);
            aEvents.Add(time);
        }
        aEvents.Sort();
    }
    else
    {
        uint32_t time = 0;
        archive.ReadInt32(time);
        aEvents.Add(time);
    }
    if (version >= kVersionAnimationNameHash)
        archive.ReadInt32(nNameHash);
}
