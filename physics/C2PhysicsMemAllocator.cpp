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
size_t C2PhysicsMemAllocator::CLiveSet::Slot(uintptr_t key) const
{
    // Heap addresses are 16-aligned: mix the upper bits down before masking.
    uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & (m_aSlots.size() - 1);
}

void C2PhysicsMemAllocator::CLiveSet::Grow()
{
    std::vector<uintptr_t> old;
    old.swap(m_aSlots);
    m_aSlots.assign(old.empty() ? 64 : old.size() * 2, 0);
    m_nCount = 0;
    for (uintptr_t key : old)
        if (key != 0)
            Insert(key);
}

void C2PhysicsMemAllocator::CLiveSet::Insert(uintptr_t key)
{
    if ((m_nCount + 1) * 2 > m_aSlots.size())
        Grow();
    const size_t mask = m_aSlots.size() - 1;
    size_t i = Slot(key);
    while (m_aSlots[i] != 0 && m_aSlots[i] != key)
        i = (i + 1) & mask;
    if (m_aSlots[i] == 0)
    {
        m_aSlots[i] = key;
        ++m_nCount;
    }
}

size_t C2PhysicsMemAllocator::CLiveSet::Find(uintptr_t key) const
{
    if (m_aSlots.empty() || key == 0)
        return kNotFound;
    const size_t mask = m_aSlots.size() - 1;
    for (size_t i = Slot(key); m_aSlots[i] != 0; i = (i + 1) & mask)
        if (m_aSlots[i] == key)
            return i;
    return kNotFound;
}

bool C2PhysicsMemAllocator::CLiveSet::Contains(uintptr_t key) const
{
    return Find(key) != kNotFound;
}

void C2PhysicsMemAllocator::CLiveSet::EraseAt(size_t i)
{
    const size_t mask = m_aSlots.size() - 1;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; m_aSlots[j] != 0; j = (j + 1) & mask)
    {
        const size_t home = Slot(m_aSlots[j]);
        const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable)
        {
            m_aSlots[hole] = m_aSlots[j];
            hole = j;
        }
    }
    m_aSlots[hole] = 0;
    --m_nCount;
}

bool C2PhysicsMemAllocator::CLiveSet::Erase(uintptr_t key)
{
    const size_t i = Find(key);
    if (i == kNotFound)
        return false;
    EraseAt(i);
    return true;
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
    if (!m_LiveBlocks.Contains(key) || HeaderMarkerOfBlock(block) != kMarker)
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
        m_LiveBlocks.Erase(key);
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
