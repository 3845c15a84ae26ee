/*
 * Loads a whole file into a byte vector through an archive, and empties the vector again if the
 * read overruns, so a failure leaves no partial data.
 */
#include "foundation/ReadFileBytes.h"

#include "foundation/C2Archive.h"

bool ReadFileBytes(const C2String& path, std::vector<uint8_t>& out)
{
    out.clear();
    C2Archive archive;
    if (path.GetLength() == 0 || !archive.OpenRead(path.GetBuffer(), true))
        return false;
    const uint32_t size = archive.GetSize();
    if (size == 0)
        return false;
    out.resize(size);
    archive.Read(out.data(), size);
    if (archive.HasOverrun())
    {
        out.clear();
        return false;
    }
    return true;
}
