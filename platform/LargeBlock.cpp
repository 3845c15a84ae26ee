/*
 * Maps, resizes and unmaps anonymous memory in whole granules of 2 MiB. Each call rounds the
 * caller's byte count the same way, so the caller must keep that count and pass it back.
 */
#include "platform/LargeBlock.h"

#include <sys/mman.h>

namespace platform
{

namespace
{

void AskForHugePages(void* block, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Only a request: without transparent huge pages the block keeps small pages.
    ::madvise(block, bytes, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace

void* AllocateLargeBlock(size_t bytes)
{
    const size_t mapped = LargeBlockBytes(bytes);
    // Zero bytes round to 0, and so does a size so near the top of size_t that the rounding wraps.
    if (mapped == 0)
        return nullptr;
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    AskForHugePages(block, mapped);
    return block;
}

void* ResizeLargeBlock(void* block, size_t oldBytes, size_t newBytes)
{
    const size_t oldMapped = LargeBlockBytes(oldBytes);
    const size_t newMapped = LargeBlockBytes(newBytes);
    if (newMapped == 0)
        return nullptr;
    // Growth inside the last granule needs no system call: 3 MiB and 4 MiB both map 4 MiB.
    if (newMapped == oldMapped)
        return block;
    void* moved = ::mremap(block, oldMapped, newMapped, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        return nullptr;
    AskForHugePages(moved, newMapped);
    return moved;
}

void FreeLargeBlock(void* block, size_t bytes)
{
    if (block != nullptr)
        ::munmap(block, LargeBlockBytes(bytes));
}

} // namespace platform
