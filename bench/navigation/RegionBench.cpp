// The level property container's hot paths on a level-sized set of 500
// obstacles of 20 edges each: segment-against-obstacles and free-width queries
// against brute-force segment tests over every edge, and loading the section.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "navigation/regions/SAmbientSound.h"
#include "tests/foundation/ArchiveBytes.h"

namespace
{
// Times the container's queries and its loading on one generated level that the benchmarks share.
// Level() builds that SLevel on its first call from a fixed number sequence, then compares the
// container with the brute-force answers for every stored segment and aborts on a difference. The
// query benchmarks walk the same segments in the same order, through the container or through the
// reference. The load benchmark stores the container once and reads it into a new one per
// iteration.
constexpr int32_t kObstacles = 500;
constexpr int32_t kEdges = 20;
constexpr float kLevelSize = 10000.0f;

// A fixed sequence, so that every run measures the same level.
struct SSequence
{
    uint32_t state = 12345;
    float Next(float range)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From 12345 the
        // first state is 2644521496, whose bits 16 to 30 give 7584, so Next(10000) returns about
        // 2314.45. The result can be 0 but stays below range.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32768.0f * range;
    }
};

struct SLevel
{
    C2LevelPropertyContainer container;
    std::vector<std::vector<D3DXVECTOR2>> rings; // the stored rings, for the brute-force reference
    std::vector<std::pair<D3DXVECTOR2, D3DXVECTOR2>> segments;

    SLevel()
    {
        SSequence random;
        for (int32_t i = 0; i < kObstacles; ++i)
        {
            const D3DXVECTOR2 centre(random.Next(kLevelSize), random.Next(kLevelSize));
            const float radius = 40.0f + random.Next(80.0f);
            A2Array<D3DXVECTOR2> ring;
            for (int32_t k = 0; k < kEdges; ++k)
            {
                const float angle = 6.2831853f * static_cast<float>(k) / kEdges;
                // Vertices sit 18 degrees apart at 0.7 to 1.0 of the radius, so a ring may be
                // dented but does not cross itself.
                const float r = radius * (0.7f + random.Next(0.3f));
                ring.Add(D3DXVECTOR2(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)));
            }
            auto* obstacle = new C2Obstacle(ring);
            // Read back from the obstacle instead of copied from ring, so the reference tests the
            // points the obstacle really holds.
            rings.emplace_back(obstacle->GetPoints(), obstacle->GetPoints() + obstacle->GetPointCount());
            container.AddObstacle(obstacle, 1);
        }
        for (int32_t i = 0; i < 100; ++i)
        {
            auto* area = new C2HidingArea();
            const D3DXVECTOR2 c(random.Next(kLevelSize), random.Next(kLevelSize));
            const D3DXVECTOR2 triangle[3] = {c, c + D3DXVECTOR2(50, 0), c + D3DXVECTOR2(0, 50)};
            area->SetPoints(triangle, 3);
            container.AddHidingArea(area);
            container.AddAmbientSound(new SAmbientSound());
        }
        // Unit-sized moves: segments of 50 to 550 units.
        for (int32_t i = 0; i < 1024; ++i)
        {
            const D3DXVECTOR2 a(random.Next(kLevelSize), random.Next(kLevelSize));
            const float angle = random.Next(6.2831853f);
            const float length = 50.0f + random.Next(500.0f);
            segments.emplace_back(a, a + D3DXVECTOR2(length * std::cos(angle), length * std::sin(angle)));
        }
    }

    // Every edge of every obstacle, as the query is described.
    bool BruteForceHits(const D3DXVECTOR2& a, const D3DXVECTOR2& b) const
    {
        const D3DXVECTOR2 ab = b - a;
        const float lengthSq = ab.x * ab.x + ab.y * ab.y;
        for (const auto& ring : rings)
        {
            const size_t count = ring.size();
            for (size_t j = 0; j < count; ++j)
            {
                D3DXVECTOR2 hit;
                // The last vertex joins the first: with 20 points, j = 19 takes ring[0] as its
                // end.
                if (SegmentIntersection2D(&a, &b, &ring[j], &ring[j + 1 < count ? j + 1 : 0], &hit))
                {
                    const D3DXVECTOR2 d = hit - a;
                    // Strictly nearer than b: on a segment of length 10, a hit 4 from a passes as
                    // 16 < 100, while one exactly at b gives 100 and does not count.
                    if (d.x * d.x + d.y * d.y < lengthSq)
                        return true;
                }
            }
        }
        return false;
    }

    int32_t BruteForceFreeWidth(const D3DXVECTOR2& a, const D3DXVECTOR2& b, int32_t limit) const
    {
        if (BruteForceHits(a, b))
            return -1;
        D3DXVECTOR2 d = b - a;
        D3DXVec2Normalize(&d, &d);
        // Perpendicular to the segment: d = (1, 0) gives n = (0, -1). The loop shifts the segment
        // to both sides along it.
        const D3DXVECTOR2 n(d.y, -d.x);
        for (int32_t w = 25; w <= limit;)
        {
            // The step grows with the width: a limit of 500 tests 25 to 250 by 25, then 275, 325,
            // 375, 425 and 475. A block at 25 returns 0 and one at 325 returns 275.
            const int32_t step = w > 1000 ? 250 : w > 500 ? 100 : w > 250 ? 50 : 25;
            const D3DXVECTOR2 o = n * static_cast<float>(w);
            if (BruteForceHits(a + o, b + o) || BruteForceHits(a - o, b - o))
                return w - step;
            w += step;
        }
        return limit;
    }
};

SLevel& Level()
{
    static SLevel level;
    // A static initialiser runs once, and each benchmark calls Level() before its loop, so neither
    // the building nor this comparison is timed.
    static const bool checked = [] {
        // The container must answer exactly as the reference does.
        for (const auto& [a, b] : level.segments)
        {
            if (level.container.SegmentHitsObstacles(&a, &b) != level.BruteForceHits(a, b) ||
                level.container.GetFreeWidth(&a, &b, 500) != level.BruteForceFreeWidth(a, b, 500))
            {
                std::fprintf(stderr, "container and reference differ\n");
                std::abort();
            }
        }
        return true;
    }();
    (void)checked;
    return level;
}

void BM_SegmentHitsObstacles(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask wraps the index and works only because there are 1024 segments, a power of two:
        // index 1024 becomes 0 again.
        const auto& [a, b] = level.segments[i++ & 1023];
        benchmark::DoNotOptimize(level.container.SegmentHitsObstacles(&a, &b));
    }
}
BENCHMARK(BM_SegmentHitsObstacles);

void BM_SegmentHitsObstacles_BruteForce(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& [a, b] = level.segments[i++ & 1023];
        benchmark::DoNotOptimize(level.BruteForceHits(a, b));
    }
}
BENCHMARK(BM_SegmentHitsObstacles_BruteForce);

void BM_GetFreeWidth(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& [a, b] = level.segments[i++ & 1023];
        benchmark::DoNotOptimize(level.container.GetFreeWidth(&a, &b, 500));
    }
}
BENCHMARK(BM_GetFreeWidth);

void BM_GetFreeWidth_BruteForce(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& [a, b] = level.segments[i++ & 1023];
        benchmark::DoNotOptimize(level.BruteForceFreeWidth(a, b, 500));
    }
}
BENCHMARK(BM_GetFreeWidth_BruteForce);

void BM_ContainerLoad(benchmark::State& state)
{
    SLevel& level = Level();
    C2Archive stored;
    level.container.Serialize(stored);
    const std::vector<uint8_t> bytes = ArchiveBytes(stored);
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (auto _ : state)
    {
        // Each load must begin at the start of the bytes; without the rewind the second iteration
        // would read on from the end of the first.
        archive.RewindForLoad();
        C2LevelPropertyContainer container;
        container.Serialize(archive);
        benchmark::DoNotOptimize(container.GetObstacleCount(1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ContainerLoad);
} // namespace
