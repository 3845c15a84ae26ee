/*
 * Stores and loads lists that begin with their count, with one function for both directions.
 * Loading tests the count against the bytes left before it loops, so a damaged count cannot start
 * a long run of reads. A refusal also marks the archive as overrun, so callers that test only that
 * flag notice it too.
 */
#include "render/effects/EffectRecordIO.h"

namespace effectio
{

bool StringList(C2Archive& archive, A2Array<C2String>& list)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(list.GetCount());
        for (C2String& text : list)
            archive.SerializeString(text);
        return true;
    }
    list.Clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, sizeof(int32_t)))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        C2String text;
        archive.SerializeString(text);
        // A text that was cut short is not added; the texts before it stay in the list.
        if (archive.HasOverrun())
            return false;
        list.Add(text);
    }
    return true;
}

bool IdList(C2Archive& archive, uint32_t* slots, int32_t slotCount)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(slotCount);
        for (int32_t i = 0; i < slotCount; ++i)
            archive.WriteInt32(slots[i]);
        return true;
    }
    for (int32_t i = 0; i < slotCount; ++i)
        slots[i] = 0;
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, sizeof(uint32_t)))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.ReadInt32(id);
        // Surplus ids are still read, so that the next field starts at the right byte: with 15
        // slots and a count of 20, the last five are dropped.
        if (i < slotCount)
            slots[i] = id;
    }
    return !archive.HasOverrun();
}

} // namespace effectio
