// The frame of 100 spell carriers that each received two positions since the
// last one, against the same sums, normalisation and step on plain vectors.
#include "gamecontrol/CMagicDummy.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Each iteration of both benchmarks advances a clock by 16, queues two new points per carrier
// slightly ahead of its current position, and moves the carrier by one frame step. One does so
// through CMagicDummy's AddReceivedPosition and Update, the other with the same arithmetic on
// local structs. Both start from the grid that StartOf lays out and count carriers as items, so
// their item rates can be compared directly.
constexpr int32_t kDummies = 100;
constexpr float kFrameMs = 16.0f;

// Lays the carriers out in rows of ten, 50 units apart. The integer division picks the row, so
// carrier 37 starts at (350, 150, 0).
D3DXVECTOR3 StartOf(int32_t i)
{
    return D3DXVECTOR3(static_cast<float>(i % 10) * 50.0f, static_cast<float>(i / 10) * 50.0f, 0.0f);
}

void BM_MagicDummyUpdate(benchmark::State& state)
{
    CBattleFixture battle;
    std::vector<std::unique_ptr<CMagicDummy>> dummies;
    for (int32_t i = 0; i < kDummies; ++i)
    {
        dummies.push_back(std::make_unique<CMagicDummy>());
        dummies.back()->AddReceivedPosition(0, StartOf(i)); // placed: later positions queue
    }
    uint32_t time = 0;
    for (auto _ : state)
    {
        // The step matches kFrameMs. With the second position stamped 8 later, the stamps run 16,
        // 24, 32, 40 and so keep rising from one frame to the next.
        time += 16;
        for (int32_t i = 0; i < kDummies; ++i)
        {
            CMagicDummy& dummy = *dummies[static_cast<size_t>(i)];
            const D3DXVECTOR3& at = dummy.GetPosition();
            dummy.AddReceivedPosition(time, D3DXVECTOR3(at.x + 1.0f, at.y + 0.5f, at.z));
            dummy.AddReceivedPosition(time + 8, D3DXVECTOR3(at.x + 2.0f, at.y + 1.0f, at.z));
            dummy.Update(kFrameMs);
        }
        benchmark::DoNotOptimize(dummies.front()->GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kDummies);
}
BENCHMARK(BM_MagicDummyUpdate);

// The reference: the same queue of two positions per carrier, summed offsets
// over the time span, a unit direction and a step, on plain vectors.
void BM_MagicDummyArithmeticReference(benchmark::State& state)
{
    struct SEntry
    {
        D3DXVECTOR3 point;
        uint32_t time;
    };
    struct SPlain
    {
        D3DXVECTOR3 position;
        D3DXVECTOR3 direction;
        float speed;
        std::vector<SEntry> queue;
    };
    std::vector<SPlain> plains(kDummies);
    for (int32_t i = 0; i < kDummies; ++i)
        plains[static_cast<size_t>(i)].position = StartOf(i);
    uint32_t time = 0;
    for (auto _ : state)
    {
        time += 16;
        for (SPlain& plain : plains)
        {
            const D3DXVECTOR3 at = plain.position;
            plain.queue.push_back({D3DXVECTOR3(at.x + 1.0f, at.y + 0.5f, at.z), time});
            plain.queue.push_back({D3DXVECTOR3(at.x + 2.0f, at.y + 1.0f, at.z), time + 8});
            D3DXVECTOR3 offset(0.0f, 0.0f, 0.0f);
            // The sum is 64 bits wide so that adding two 32-bit stamps cannot wrap. The earliest
            // stamp starts at the largest value, so the first entry replaces it.
            uint64_t sum = 0;
            uint32_t earliest = UINT32_MAX;
            for (const SEntry& entry : plain.queue)
            {
                // Offsets are taken from the position before the move, which must not change
                // inside this loop. In the first frame they add up to (1, 0.5) + (2, 1) = (3,
                // 1.5), a length of about 3.35.
                offset += entry.point - plain.position;
                sum += entry.time;
                earliest = entry.time < earliest ? entry.time : earliest;
            }
            // Emptying the queue keeps its capacity, so later frames push their two entries
            // without allocating.
            plain.queue.clear();
            const float span = static_cast<float>(sum - earliest);
            const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
            plain.speed = length / span;
            plain.direction = offset / length;
            plain.position += plain.direction * (plain.speed * kFrameMs);
        }
        benchmark::DoNotOptimize(plains.front().position);
    }
    state.SetItemsProcessed(state.iterations() * kDummies);
}
BENCHMARK(BM_MagicDummyArithmeticReference);
} // namespace
