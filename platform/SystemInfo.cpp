#include "platform/SystemInfo.h"

#include <atomic>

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

namespace
{
// Devices are made on the graphics thread, the probe on the main thread before it: an atomic suffices.
std::atomic<uint64_t> g_localVideoMemory{kVideoMemoryUnknown};
} // namespace

uint64_t GetLocalVideoMemory()
{
    return g_localVideoMemory.load();
}

void SetLocalVideoMemory(uint64_t bytes)
{
    g_localVideoMemory.store(bytes != 0 ? bytes : kVideoMemoryUnknown);
}

} // namespace platform
