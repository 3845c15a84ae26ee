#include "physics/C2PhysicsMemAllocator.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
void WriteHeaderOfBlock(void* block, uint64_t size)
{
    const uint64_t marker = C2PhysicsMemAllocator::kMarker;
    std::memcpy(block, &marker, 8);
    std::memcpy(static_cast<char*>(block) + 8, &size, 8);
}

uint64_t HeaderSizeOfBlock(const void* block)
{
    uint64_t size = 0;
    std::memcpy(&size, static_cast<const char*>(block) + 8, 8);
    return size;
}

uint64_t HeaderMarkerOfBlock(const void* block)
{
    uint64_t marker = 0;
    std::memcpy(&marker, block, 8);
    return marker;
}

void ErrorLine(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}
} // namespace

// ---- the live-block set ----
C2PhysicsMemAllocator::CLiveSet::CLiveSet() : m_aSlots(std::make_unique<uintptr_t[]>(64)), m_nMask(63), m_nShift(64 - 6)
{
}

size_t C2PhysicsMemAllocator::CLiveSet::Home(uintptr_t key) const
{
    // Fibonacci hashing on the address without its always-zero low bits (heap
    // blocks are 16-aligned): the top bits of the product spread neighbouring
    // blocks over the whole table.
    return static_cast<size_t>(((static_cast<uint64_t>(key) >> 4) * 0x9E3779B97F4A7C15ull) >> m_nShift);
}

void C2PhysicsMemAllocator::CLiveSet::Place(uintptr_t key)
{
    size_t i = Home(key);
    for (; m_aSlots[i] != 0; i = (i + 1) & m_nMask)
        if (m_aSlots[i] == key)
            return;
    m_aSlots[i] = key;
    ++m_nCount;
}

void C2PhysicsMemAllocator::CLiveSet::Grow()
{
    const size_t oldSize = m_nMask + 1;
    std::unique_ptr<uintptr_t[]> old = std::move(m_aSlots);
    m_aSlots = std::make_unique<uintptr_t[]>(oldSize * 2);
    m_nMask = oldSize * 2 - 1;
    m_nShift -= 1;
    m_nCount = 0;
    for (size_t i = 0; i < oldSize; ++i)
        if (old[i] != 0)
            Place(old[i]);
}

void C2PhysicsMemAllocator::CLiveSet::Insert(uintptr_t key)
{
    // At most half full keeps the probe runs short.
    if ((m_nCount + 1) * 2 > m_nMask + 1)
        Grow();
    Place(key);
}

size_t C2PhysicsMemAllocator::CLiveSet::Find(uintptr_t key) const
{
    if (key == 0)
        return kNotFound;
    for (size_t i = Home(key);; i = (i + 1) & m_nMask)
    {
        const uintptr_t slot = m_aSlots[i];
        if (slot == key)
            return i;
        if (slot == 0)
            return kNotFound;
    }
}

void C2PhysicsMemAllocator::CLiveSet::EraseAt(size_t hole)
{
    // Backward-shift deletion keeps every probe run unbroken without tombstones:
    // a later key moves into the hole when its home is no nearer to it than the hole.
    for (size_t j = (hole + 1) & m_nMask; m_aSlots[j] != 0; j = (j + 1) & m_nMask)
    {
        const size_t home = Home(m_aSlots[j]);
        if (((j - home) & m_nMask) >= ((j - hole) & m_nMask))
        {
            m_aSlots[hole] = m_aSlots[j];
            hole = j;
        }
    }
    m_aSlots[hole] = 0;
    --m_nCount;
}

// ---- the allocator ----
C2PhysicsMemAllocator::~C2PhysicsMemAllocator()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Stats.nBytesInUse != 0)
        std::printf("Memory leak detected: %" PRIu64 " bytes non released\n", m_Stats.nBytesInUse);
    if (m_Stats.nLiveBlocks != 0)
        std::printf("Remaining allocs: %" PRIu32 "\n", m_Stats.nLiveBlocks);
    std::printf("Nb alloc: %" PRIu32 "\n", m_Stats.nAllocations);
    std::printf("Nb realloc: %" PRIu32 "\n", m_Stats.nReallocations);
    std::printf("High water mark: %" PRIu64 " Kb\n", m_Stats.nHighWaterMark / 1024);
    std::fflush(stdout);
}

void* C2PhysicsMemAllocator::mallocDEBUG(size_t size, const char* /*fileName*/, int /*line*/,
                                          const char* /*className*/, NxMemoryType type)
{
    return malloc(size, type);
}

void* C2PhysicsMemAllocator::mallocDEBUG(size_t /*size*/, const char* /*fileName*/, int /*line*/)
{
    std::printf("Obsolete code called!\n");
    return nullptr;
}

void* C2PhysicsMemAllocator::malloc(size_t /*size*/)
{
    std::printf("Obsolete code called!\n");
    return nullptr;
}

void C2PhysicsMemAllocator::NoteGrowth()
{
    if (m_Stats.nBytesInUse > m_Stats.nHighWaterMark)
        m_Stats.nHighWaterMark = m_Stats.nBytesInUse;
}

void* C2PhysicsMemAllocator::malloc(size_t size, NxMemoryType /*type*/)
{
    if (size == 0)
    {
        std::printf("Warning: trying to allocate 0 bytes\n");
        return nullptr;
    }
    // A size the header cannot be added to answers null rather than a short block.
    if (size > std::numeric_limits<size_t>::max() - kHeaderSize)
        return nullptr;
    // The heap is thread-safe on its own: only the books need the lock.
    void* block = std::malloc(size + kHeaderSize);
    if (block == nullptr)
        return nullptr;
    WriteHeaderOfBlock(block, size);
    std::lock_guard<std::mutex> guard(m_Lock);
    m_LiveBlocks.Insert(reinterpret_cast<uintptr_t>(block));
    m_Stats.nBytesInUse += size;
    ++m_Stats.nAllocations;
    ++m_Stats.nLiveBlocks;
    NoteGrowth();
    return static_cast<char*>(block) + kHeaderSize;
}

void* C2PhysicsMemAllocator::realloc(void* memory, size_t size)
{
    if (memory == nullptr)
    {
        std::printf("Warning: trying to realloc null pointer\n");
        return nullptr;
    }
    if (size == 0)
        std::printf("Warning: trying to realloc 0 bytes\n");
    if (size > std::numeric_limits<size_t>::max() - kHeaderSize)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_Lock);
    const uintptr_t key = reinterpret_cast<uintptr_t>(memory) - kHeaderSize;
    void* block = reinterpret_cast<void*>(key);
    // A block this allocator did not make (or already freed) is left untouched:
    // resizing it would hand the C heap a pointer it never gave out.
    const size_t slot = m_LiveBlocks.Find(key);
    if (slot == CLiveSet::kNotFound || HeaderMarkerOfBlock(block) != kMarker)
    {
        ErrorLine("Error: realloc unknown memory!!\n");
        return nullptr;
    }
    const uint64_t oldSize = HeaderSizeOfBlock(block);
    void* grown = std::realloc(block, size + kHeaderSize);
    // On failure the C heap keeps the old block, so the caller still owns it.
    if (grown == nullptr)
        return nullptr;
    if (grown != block)
    {
        m_LiveBlocks.EraseAt(slot);
        m_LiveBlocks.Insert(reinterpret_cast<uintptr_t>(grown));
    }
    WriteHeaderOfBlock(grown, size);
    ++m_Stats.nReallocations;
    m_Stats.nBytesInUse = m_Stats.nBytesInUse + size - oldSize;
    NoteGrowth();
    return static_cast<char*>(grown) + kHeaderSize;
}

void C2PhysicsMemAllocator::free(void* memory)
{
    if (memory == nullptr)
    {
        std::printf("Warning: trying to free null pointer\n");
        return;
    }
    const uintptr_t key = reinterpret_cast<uintptr_t>(memory) - kHeaderSize;
    void* block = reinterpret_cast<void*>(key);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // A double free or a foreign pointer is recognised by the set, without
        // reading a header that may lie in freed memory.
        const size_t slot = m_LiveBlocks.Find(key);
        if (slot == CLiveSet::kNotFound || HeaderMarkerOfBlock(block) != kMarker)
        {
            ErrorLine("Oops: free unknown memory!!\n");
            return;
        }
        const uint64_t size = HeaderSizeOfBlock(block);
        if (size > m_Stats.nBytesInUse)
        {
            char line[64];
            std::snprintf(line, sizeof(line), "Oops: size = %" PRIu64 "\n", size);
            ErrorLine(line);
            return;
        }
        // After ResetStatistics the count may already stand at 0.
        if (m_Stats.nLiveBlocks > 0)
            --m_Stats.nLiveBlocks;
        m_Stats.nBytesInUse -= size;
        m_LiveBlocks.EraseAt(slot);
    }
    // Out of the set, the block is this call's alone: it goes back to the heap outside the lock.
    std::memset(block, 0, kHeaderSize);
    std::free(block);
}

void C2PhysicsMemAllocator::ResetStatistics()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Stats.nBytesInUse = 0;
    m_Stats.nHighWaterMark = 0;
    m_Stats.nLiveBlocks = 0;
}

C2PhysicsMemAllocator::SStatistics C2PhysicsMemAllocator::GetStatistics() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Stats;
}
