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
        if (archive.HasOverrun())
            return false;
        list.Add(text);
    }
    return true;
}

} // namespace effectio
