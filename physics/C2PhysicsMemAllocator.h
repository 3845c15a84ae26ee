#pragma once
// A counting allocator for the physics SDK: every block carries a 16-byte
// header (a marker and the caller's size), so the bytes in use, a high-water
// mark and leaks can be reported when it is destroyed. Nothing installs it:
// the SDK is started with its own allocator.
#include "platform/PhysXSdk.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class C2PhysicsMemAllocator : public NxUserAllocator
{
public:
    static constexpr uint64_t kMarker = 0xBADBAD00DEADBABEull;
    static constexpr size_t kHeaderSize = 16;

    C2PhysicsMemAllocator() = default;
    C2PhysicsMemAllocator(const C2PhysicsMemAllocator&) = delete;
    C2PhysicsMemAllocator& operator=(const C2PhysicsMemAllocator&) = delete;
    // Prints the leak lines and the statistics to standard output.
    ~C2PhysicsMemAllocator() override;

    void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className,
                      NxMemoryType type) override;
    void* mallocDEBUG(size_t size, const char* fileName, int line) override;
    void* malloc(size_t size, NxMemoryType type) override;
    void* malloc(size_t size) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;

    void ResetStatistics();

    struct SStatistics
    {
        uint64_t nBytesInUse = 0;
        uint64_t nHighWaterMark = 0;
        uint32_t nAllocations = 0;
        uint32_t nLiveBlocks = 0;
        uint32_t nReallocations = 0;
    };
    SStatistics GetStatistics() const;

private:
    // The heap blocks this allocator handed out and has not freed: a release
    // or reallocation looks here instead of trusting a header that may belong
    // to freed or foreign memory. Open addressing with backward-shift removal,
    // so tracking a block costs no allocation of its own and no tombstones
    // pile up (the table grows, never rehashes in a steady state).
    class CLiveSet
    {
    public:
        static constexpr size_t kNotFound = ~size_t{0};
        CLiveSet();
        // Adds the key once.
        void Insert(uintptr_t key);
        // The key's slot, or kNotFound.
        size_t Find(uintptr_t key) const;
        void EraseAt(size_t slot);

    private:
        size_t Home(uintptr_t key) const;
        void Place(uintptr_t key);
        void Grow();

        std::unique_ptr<uintptr_t[]> m_aSlots; // 0 = empty
        size_t m_nMask = 0;
        unsigned m_nShift = 64;
        size_t m_nCount = 0;
    };

    void NoteGrowth();

    mutable std::mutex m_Lock;
    SStatistics m_Stats;
    CLiveSet m_LiveBlocks;
};
