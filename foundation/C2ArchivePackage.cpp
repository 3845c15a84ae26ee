// The archive's side of package files: a file missing on disk is read from
// its folder's package, as a memory block or on demand through a reader.
#include "foundation/C2Archive.h"

bool C2Archive::AttachPackageEntry(const char16_t* /*name*/, uint64_t& /*remaining*/)
{
    return false;
}

bool C2Archive::ReadHeaderFromPackage()
{
    return false;
}

bool C2Archive::ReadFromPackage(void* /*destination*/, uint32_t /*count*/, uint32_t& outCount)
{
    outCount = 0;
    return false;
}
