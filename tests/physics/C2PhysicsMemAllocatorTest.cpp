/*
 * Exercises the physics allocator through three things it exposes: the header in front of each
 * block, its running statistics, and the messages it prints. Warnings and the final report go to
 * stdout, while refused operations go to stderr, so each test captures the stream it expects. The
 * final report appears when the allocator is destroyed, which is why tests that read it hold the
 * allocator by unique_ptr. Single calls come first, then threads and a long random run check that
 * the counts stay balanced.
 */
#include "physics/C2PhysicsMemAllocator.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Destroys the allocator and answers what its report printed.
std::string ReportOf(std::unique_ptr<C2PhysicsMemAllocator>& allocator)
{
    // The capture has to start before the reset, because the destructor does the printing. The
    // pointer is taken by reference, so the caller's allocator is null afterwards.
    testing::internal::CaptureStdout();
    allocator.reset();
    return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(C2PhysicsMemAllocator, AllocateAndReleaseReportsOnlyStatistics)
{
    auto allocator = std::make_unique<C2PhysicsMemAllocator>();
    void* p = allocator->malloc(100, NX_MEMORY_PERSISTENT);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    // The 16 bytes before the returned address hold two 64-bit words, the marker and then the
    // requested size. The size excludes the header: it reads 100, not 116.
    uint64_t header[2];
    std::memcpy(header, static_cast<char*>(p) - 16, 16);
    EXPECT_EQ(header[0], C2PhysicsMemAllocator::kMarker);
    EXPECT_EQ(header[1], 100u);
    std::memset(p, 0x5A, 100);
    allocator->free(p);
    const auto stats = allocator->GetStatistics();
    EXPECT_EQ(stats.nBytesInUse, 0u);
    EXPECT_EQ(stats.nLiveBlocks, 0u);
    EXPECT_EQ(stats.nAllocations, 1u);
    EXPECT_EQ(stats.nHighWaterMark, 100u);
    // The report prints the high water mark in whole kilobytes, so a peak of 100 bytes shows as 0
    // Kb.
    EXPECT_EQ(ReportOf(allocator), "Nb alloc: 1\nNb realloc: 0\nHigh water mark: 0 Kb\n");
}

TEST(C2PhysicsMemAllocator, GrowKeepsContentsAndCounts)
{
    C2PhysicsMemAllocator allocator;
    auto* p = static_cast<unsigned char*>(allocator.malloc(100, NX_MEMORY_TEMP));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    // The block may move, so p is not used again after this call.
    auto* q = static_cast<unsigned char*>(allocator.realloc(p, 5000));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(q[i], i);
    auto stats = allocator.GetStatistics();
    EXPECT_EQ(stats.nBytesInUse, 5000u);
    EXPECT_EQ(stats.nReallocations, 1u);
    // The peak is 5000 and not 5100: the old 100 bytes are not counted beside the new block while
    // it grows.
    EXPECT_EQ(stats.nHighWaterMark, 5000u);
    EXPECT_EQ(stats.nLiveBlocks, 1u);
    allocator.free(q);
    EXPECT_EQ(allocator.GetStatistics().nBytesInUse, 0u);
}

TEST(C2PhysicsMemAllocator, ForeignAndDoubleReleasesAreRefusedWithoutTouchingMemory)
{
    C2PhysicsMemAllocator allocator;
    void* p = allocator.malloc(64, NX_MEMORY_PERSISTENT);
    allocator.free(p);
    testing::internal::CaptureStderr();
    allocator.free(p); // ASan would report a read of the freed header here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oops: free unknown memory!!\n");

    // A block of the C heap that this allocator did not make, marker and all.
    auto foreign = std::make_unique<uint64_t[]>(6);
    // Words 0 and 1 imitate a valid header for a 16-byte block, and word 2 stands where a caller's
    // pointer would. A marker check alone would accept this block, so the refusal has to rest on
    // the allocator's own record of live blocks.
    foreign[0] = C2PhysicsMemAllocator::kMarker;
    foreign[1] = 16;
    testing::internal::CaptureStderr();
    // Both calls are refused and leave the array alone, so the unique_ptr still owns it and
    // releases it at the end.
    EXPECT_EQ(allocator.realloc(&foreign[2], 32), nullptr);
    allocator.free(&foreign[2]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: realloc unknown memory!!\nOops: free unknown memory!!\n");
    EXPECT_EQ(foreign[0], C2PhysicsMemAllocator::kMarker);
    EXPECT_EQ(foreign[1], 16u);

    const auto stats = allocator.GetStatistics();
    EXPECT_EQ(stats.nLiveBlocks, 0u);
    EXPECT_EQ(stats.nReallocations, 0u);
}

TEST(C2PhysicsMemAllocator, WarningsAndRefusedSizes)
{
    struct Case
    {
        const char* name;
        void* (*call)(C2PhysicsMemAllocator&);
        const char* out;
    };
    // Each of these calls must return null and count no allocation. In the last one, SIZE_MAX - 8
    // plus the 16-byte header would wrap round to 7 bytes, so the size has to be refused before a
    // tiny block is made for it; nothing is expected on stdout there.
    const Case cases[] = {
        {"zero", [](C2PhysicsMemAllocator& a) { return a.malloc(0, NX_MEMORY_PERSISTENT); },
         "Warning: trying to allocate 0 bytes\n"},
        {"plain", [](C2PhysicsMemAllocator& a) { return a.malloc(8); }, "Obsolete code called!\n"},
        {"debug", [](C2PhysicsMemAllocator& a) { return a.mallocDEBUG(8, "f", 1); }, "Obsolete code called!\n"},
        {"realloc null", [](C2PhysicsMemAllocator& a) { return a.realloc(nullptr, 8); },
         "Warning: trying to realloc null pointer\n"},
        {"huge", [](C2PhysicsMemAllocator& a) { return a.malloc(SIZE_MAX - 8, NX_MEMORY_PERSISTENT); }, ""},
    };
    for (const Case& c : cases)
    {
        C2PhysicsMemAllocator allocator;
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.call(allocator), nullptr) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.name;
        EXPECT_EQ(allocator.GetStatistics().nAllocations, 0u) << c.name;
    }
    // The debug form with a class name forwards to the counting allocation.
    C2PhysicsMemAllocator allocator;
    void* p = allocator.mallocDEBUG(24, "f", 1, "Cls", NX_MEMORY_TEMP);
    ASSERT_NE(p, nullptr);
    testing::internal::CaptureStdout();
    allocator.free(nullptr);
    // Resizing to 0 warns but is not a release: it gives back a non-null block that adds no bytes
    // in use and still has to be freed.
    void* q = allocator.realloc(p, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: trying to free null pointer\nWarning: trying to realloc 0 bytes\n");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(allocator.GetStatistics().nBytesInUse, 0u);
    allocator.free(q);
    EXPECT_EQ(allocator.GetStatistics().nLiveBlocks, 0u);
}

TEST(C2PhysicsMemAllocator, LeakReportAndResetStatistics)
{
    auto allocator = std::make_unique<C2PhysicsMemAllocator>();
    void* p = allocator->malloc(2048, NX_MEMORY_PERSISTENT);
    EXPECT_EQ(ReportOf(allocator), "Memory leak detected: 2048 bytes non released\nRemaining allocs: 1\n"
                                   "Nb alloc: 1\nNb realloc: 0\nHigh water mark: 2 Kb\n");
    // The destructor reports the leaked block without freeing it, so the test gives it back to the
    // C heap. The heap knows the block by the start of its header, kHeaderSize bytes before p.
    std::free(static_cast<char*>(p) - C2PhysicsMemAllocator::kHeaderSize);

    // After a reset the counts no longer cover the block: its release keeps it.
    C2PhysicsMemAllocator counting;
    void* q = counting.malloc(300, NX_MEMORY_PERSISTENT);
    counting.ResetStatistics();
    testing::internal::CaptureStderr();
    // The reset put the bytes in use at 0, so taking 300 off the unsigned count would wrap. The
    // allocator prints the size and keeps the block instead, which leaves the test to free it
    // below.
    counting.free(q);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oops: size = 300\n");
    const auto stats = counting.GetStatistics();
    // The allocation count survives the reset, while the high water mark starts again from 0.
    EXPECT_EQ(stats.nAllocations, 1u);
    EXPECT_EQ(stats.nHighWaterMark, 0u);
    std::free(static_cast<char*>(q) - C2PhysicsMemAllocator::kHeaderSize);
}

TEST(C2PhysicsMemAllocator, ThreadsBalanceTheirCounts)
{
    auto allocator = std::make_unique<C2PhysicsMemAllocator>();
    std::vector<std::thread> threads;
    // Eight threads share only the allocator; each has its own list of held blocks and its own
    // copy of t. With 10000 allocations each, the total is 80000. The step i % 3 == 2 holds for i
    // = 2, 5, up to 9998, which is 3333 reallocations per thread.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&allocator, t] {
            std::vector<void*> held;
            for (int i = 0; i < 10000; ++i)
            {
                held.push_back(allocator->malloc(16 + (i + t) % 200, NX_MEMORY_TEMP));
                if (i % 3 == 2)
                    held.back() = allocator->realloc(held.back(), 300);
                // At most 20 blocks stay held after a step, so releases of older blocks run among
                // the other threads' allocations rather than all at the end.
                if (held.size() > 20)
                {
                    allocator->free(held.front());
                    held.erase(held.begin());
                }
            }
            for (void* p : held)
                allocator->free(p);
        });
    // The statistics are final only once every thread has been joined.
    for (auto& thread : threads)
        thread.join();
    const auto stats = allocator->GetStatistics();
    EXPECT_EQ(stats.nAllocations, 80000u);
    EXPECT_EQ(stats.nLiveBlocks, 0u);
    EXPECT_EQ(stats.nBytesInUse, 0u);
    EXPECT_EQ(stats.nReallocations, 8u * 3333u);
    const std::string report = ReportOf(allocator);
    EXPECT_EQ(report.find("leak"), std::string::npos);
    EXPECT_NE(report.find("Nb alloc: 80000\n"), std::string::npos);
}

// Random sequences of allocations, growths and releases (double ones included)
// over enough live blocks to make the live set grow several times and shift
// its entries back across the table's end; the counts must follow a plain model
// after every step and every refused release must be named.
TEST(C2PhysicsMemAllocator, RandomSequencesFollowAModel)
{
    C2PhysicsMemAllocator allocator;
    // The model: address to requested size for each block that should be live. Its size and the
    // sum of its values are what the allocator must report.
    std::map<void*, uint64_t> live;
    std::vector<void*> released;
    uint64_t inUse = 0;
    uint64_t highWater = 0;
    uint32_t allocations = 0;
    uint32_t reallocations = 0;
    uint32_t refused = 0;
    // The fixed seed gives the same numbers in every run. The addresses, and with them the order
    // of the map, still come from the heap.
    uint32_t state = 12345;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because they repeat quickly in a generator of this kind:
        // multiplier and increment are both odd, so the lowest bit merely alternates.
        return (state >> 8) % bound;
    };
    auto pickLive = [&]() {
        auto it = live.begin();
        // Needs a non-empty live set, since a bound of 0 would divide by zero. The first branch of
        // the loop takes every step that finds the set empty.
        std::advance(it, next(static_cast<uint32_t>(live.size())));
        return it;
    };
    testing::internal::CaptureStderr();
    for (int step = 0; step < 20000; ++step)
    {
        // Some thousands of live blocks are built up, then a part of them released.
        const uint32_t op = next(10);
        const bool building = step < 12000;
        // While building, ops 0 to 5 allocate, 6 frees and 7 resizes, so the set grows. Later only
        // 0 and 1 allocate, 3 and 7 resize, and 2, 4, 5 and 6 free. Ops 8 and 9 try an old
        // address, or free a live block while none has been released yet.
        if (live.empty() || (building ? op < 6 : op < 2))
        {
            const uint64_t size = 1 + next(700);
            void* p = allocator.malloc(size, NX_MEMORY_TEMP);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(live.count(p), 0u);
            live[p] = size;
            inUse += size;
            ++allocations;
        }
        else if (op < 8 || released.empty())
        {
            auto it = pickLive();
            void* p = it->first;
            const uint64_t size = it->second;
            if (op == 7 || op == 3)
            {
                const uint64_t grown = 1 + next(3000);
                void* q = allocator.realloc(p, grown);
                ASSERT_NE(q, nullptr);
                live.erase(it);
                ASSERT_EQ(live.count(q), 0u);
                live[q] = grown;
                inUse = inUse + grown - size;
                ++reallocations;
            }
            else
            {
                allocator.free(p);
                live.erase(it);
                inUse -= size;
                released.push_back(p);
            }
        }
        else
        {
            // A block released before: refused unless the heap has handed its address out again.
            void* p = released[next(static_cast<uint32_t>(released.size()))];
            // Looked up before the call, so that the model alone decides whether the release
            // should succeed.
            auto it = live.find(p);
            allocator.free(p);
            if (it != live.end())
            {
                inUse -= it->second;
                live.erase(it);
            }
            else
                ++refused;
        }
        // Taking the peak once per step is enough, because a step changes the total at most once
        // and a resize counts as a single change.
        highWater = std::max(highWater, inUse);
        const auto stats = allocator.GetStatistics();
        ASSERT_EQ(stats.nBytesInUse, inUse) << "step " << step;
        ASSERT_EQ(stats.nLiveBlocks, live.size()) << "step " << step;
        ASSERT_EQ(stats.nAllocations, allocations) << "step " << step;
        ASSERT_EQ(stats.nReallocations, reallocations) << "step " << step;
        ASSERT_EQ(stats.nHighWaterMark, highWater) << "step " << step;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = errors.find("Oops: free unknown memory!!\n"); at != std::string::npos;
         at = errors.find("Oops: free unknown memory!!\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, refused);
    // These two bounds guard the test itself: a sequence that hardly tried old addresses or kept
    // few blocks alive would pass without testing much.
    EXPECT_GT(refused, 100u);
    EXPECT_GT(highWater, 300000u);
    for (const auto& [p, size] : live)
        allocator.free(p);
    EXPECT_EQ(allocator.GetStatistics().nLiveBlocks, 0u);
}
