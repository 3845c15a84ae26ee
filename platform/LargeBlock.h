#pragma once
// Large growable memory blocks straight from the operating system. A block is
// mapped in whole huge pages where the system offers them, so that filling it
// costs one page fault per 2 MiB instead of one per 4 KiB, and it grows by
// remapping its pages instead of copying its bytes.
#include <cstddef>

namespace platform
{

// The granularity of a block: sizes are rounded up to it.
constexpr size_t kLargeBlockGranularity = size_t(2) << 20;

// Rounds a size up to whole granules.
constexpr size_t LargeBlockBytes(size_t bytes)
{
    return (bytes + kLargeBlockGranularity - 1) / kLargeBlockGranularity * kLargeBlockGranularity;
}

// A zero-filled block of LargeBlockBytes(bytes) bytes, or nullptr when the
// system refuses.
void* AllocateLargeBlock(size_t bytes);
// The block with its first oldBytes kept and room for newBytes (both as given
// to the call that made the block); it may move. nullptr when the system
// refuses, the old block then stays valid.
void* ResizeLargeBlock(void* block, size_t oldBytes, size_t newBytes);
// Gives the block back; bytes as given to the call that made it.
void FreeLargeBlock(void* block, size_t bytes);

} // namespace platform
