#include "platform/SystemInfo.h"

#include <unistd.h>

namespace platform
{

uint64_t GetTotalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t GetLocalVideoMemory()
{
    // The OpenGL back-end's dedicated-memory query needs a context of its own;
    // until the probe makes one, the size is unknown.
    return kVideoMemoryUnknown;
}

} // namespace platform
