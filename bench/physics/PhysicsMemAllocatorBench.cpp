// The counting allocator of the physics SDK: 10^6 allocate/release pairs of
// mixed sizes, against the same pairs through malloc and free.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "physics/C2PhysicsMemAllocator.h"

namespace
{
constexpr int32_t kAllocatorPairs = 1000000;

// Sizes from 16 to 1039 bytes in a fixed scramble, with eight blocks alive at once.
size_t AllocatorBenchSize(int32_t i)
{
    return 16 + static_cast<size_t>((static_cast<uint32_t>(i) * 2654435761u) >> 22);
}

void BM_PhysicsMemAllocatorPairs(benchmark::State& state)
{
    auto allocator = std::make_unique<C2PhysicsMemAllocator>();
    for (auto _ : state)
    {
        void* live[8] = {};
        for (int32_t i = 0; i < kAllocatorPairs; ++i)
        {
            void*& slot = live[i & 7];
            if (slot != nullptr)
                allocator->free(slot);
            slot = allocator->malloc(AllocatorBenchSize(i), NX_MEMORY_TEMP);
            benchmark::DoNotOptimize(slot);
        }
        for (void* p : live)
            allocator->free(p);
    }
    allocator.reset(); // prints its three statistics lines
}
BENCHMARK(BM_PhysicsMemAllocatorPairs)->Unit(benchmark::kMillisecond);

void BM_MallocFreePairs(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* live[8] = {};
        for (int32_t i = 0; i < kAllocatorPairs; ++i)
        {
            void*& slot = live[i & 7];
            std::free(slot);
            slot = std::malloc(AllocatorBenchSize(i));
            benchmark::DoNotOptimize(slot);
        }
        for (void* p : live)
            std::free(p);
    }
}
BENCHMARK(BM_MallocFreePairs)->Unit(benchmark::kMillisecond);

// Not a goal's reference: the same pairs with one uncontended std::mutex
// lock/unlock around each heap call, the least any allocator that takes its
// lock once per call costs, so the allocator's own share can be told apart.
void BM_MallocFreeLockedPairs(benchmark::State& state)
{
    std::mutex lock;
    for (auto _ : state)
    {
        void* live[8] = {};
        for (int32_t i = 0; i < kAllocatorPairs; ++i)
        {
            void*& slot = live[i & 7];
            if (slot != nullptr)
            {
                std::lock_guard<std::mutex> guard(lock);
                std::free(slot);
            }
            std::lock_guard<std::mutex> guard(lock);
            slot = std::malloc(AllocatorBenchSize(i));
            benchmark::DoNotOptimize(slot);
        }
        for (void* p : live)
            std::free(p);
    }
}
BENCHMARK(BM_MallocFreeLockedPairs)->Unit(benchmark::kMillisecond);
} // namespace
