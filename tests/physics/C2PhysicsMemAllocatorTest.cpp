#include "physics/C2PhysicsMemAllocator.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Destroys the allocator and answers what its report printed.
std::string ReportOf(std::unique_ptr<C2PhysicsMemAllocator>& allocator)
{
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
    EXPECT_EQ(ReportOf(allocator), "Nb alloc: 1\nNb realloc: 0\nHigh water mark: 0 Kb\n");
}

TEST(C2PhysicsMemAllocator, GrowKeepsContentsAndCounts)
{
    C2PhysicsMemAllocator allocator;
    auto* p = static_cast<unsigned char*>(allocator.malloc(100, NX_MEMORY_TEMP));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    auto* q = static_cast<unsigned char*>(allocator.realloc(p, 5000));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(q[i], i);
    auto stats = allocator.GetStatistics();
    EXPECT_EQ(stats.nBytesInUse, 5000u);
    EXPECT_EQ(stats.nReallocations, 1u);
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
    foreign[0] = C2PhysicsMemAllocator::kMarker;
    foreign[1] = 16;
    testing::internal::CaptureStderr();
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
    std::free(static_cast<char*>(p) - C2PhysicsMemAllocator::kHeaderSize);

    // After a reset the counts no longer cover the block: its release keeps it.
    C2PhysicsMemAllocator counting;
    void* q = counting.malloc(300, NX_MEMORY_PERSISTENT);
    counting.ResetStatistics();
    testing::internal::CaptureStderr();
    counting.free(q);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oops: size = 300\n");
    const auto stats = counting.GetStatistics();
    EXPECT_EQ(stats.nAllocations, 1u);
    EXPECT_EQ(stats.nHighWaterMark, 0u);
    std::free(static_cast<char*>(q) - C2PhysicsMemAllocator::kHeaderSize);
}

TEST(C2PhysicsMemAllocator, ThreadsBalanceTheirCounts)
{
    auto allocator = std::make_unique<C2PhysicsMemAllocator>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&allocator, t] {
            std::vector<void*> held;
            for (int i = 0; i < 10000; ++i)
            {
                held.push_back(allocator->malloc(16 + (i + t) % 200, NX_MEMORY_TEMP));
                if (i % 3 == 2)
                    held.back() = allocator->realloc(held.back(), 300);
                if (held.size() > 20)
                {
                    allocator->free(held.front());
                    held.erase(held.begin());
                }
            }
            for (void* p : held)
                allocator->free(p);
        });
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
