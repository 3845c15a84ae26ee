/*
 * Checks counts and names read from an archive, raising its overrun flag for those a load must not
 * use.
 */
#include "gamedata/state/GameDataArchive.h"

#include "foundation/PathUtils.h"

namespace gamedata
{
bool ReadCount(C2Archive& archive, int32_t& count, uint32_t minBytes)
{
    count = 0;
    int32_t raw = 0;
    archive.ReadInt32(raw);
    if (archive.HasOverrun())
        return false;
    // With a minimum of 8 and 20 bytes left, a count of 2 passes and 3 is refused.
    if (!archive.CanRead(raw, minBytes == 0 ? 1 : minBytes))
    {
        archive.SetOverrun();
        return false;
    }
    count = raw;
    return true;
}

void RequireSafeGamePath(C2Archive& archive, const C2String& name)
{
    if (!archive.IsStoring() && name.GetLength() > 0 && !IsSafeGamePath(name))
        archive.SetOverrun();
}
} // namespace gamedata
