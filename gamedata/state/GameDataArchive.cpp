#include "gamedata/state/GameDataArchive.h"

namespace gamedata
{
bool ReadCount(C2Archive& archive, int32_t& count, uint32_t minBytes)
{
    count = 0;
    int32_t raw = 0;
    archive.ReadInt32(raw);
    if (archive.HasOverrun())
        return false;
    if (!archive.CanRead(raw, minBytes == 0 ? 1 : minBytes))
    {
        archive.SetOverrun();
        return false;
    }
    count = raw;
    return true;
}

bool IsSafeGamePath(const C2String& name)
{
    const int32_t length = name.GetLength();
    const char16_t* text = name.GetBuffer();
    if (length == 0 || text == nullptr)
        return true;
    if (text[0] == u'\\' || text[0] == u'/')
        return false;
    int32_t componentStart = 0;
    for (int32_t i = 0; i <= length; ++i)
    {
        const char16_t unit = i < length ? text[i] : u'\0';
        if (unit == u':')
            return false;
        if (unit == u'\\' || unit == u'/' || unit == u'\0')
        {
            if (i - componentStart == 2 && text[componentStart] == u'.' && text[componentStart + 1] == u'.')
                return false;
            componentStart = i + 1;
        }
    }
    return true;
}

void RequireSafeGamePath(C2Archive& archive, const C2String& name)
{
    if (!archive.IsStoring() && !IsSafeGamePath(name))
        archive.SetOverrun();
}
} // namespace gamedata
