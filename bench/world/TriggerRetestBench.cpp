// The host's 100 ms trigger re-test: 8 heroes against 200 triggers through
// CTrigger::Test, against a plain crossing-number loop over the same polygons
// and points (goal: at most 1.5 times as long).
#include "world/objects/CTrigger.h"

#include "gamedata/map/C2MapObjectData.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// 20 columns by 10 rows give the 200 triggers, so one iteration makes 8 x 200 = 1,600 tests.
constexpr int kRetestHeroes = 8;
constexpr int kRetestColumns = 20;
constexpr int kRetestRows = 10;

// Octagons of radius 40 in cells of 100 over 2000 x 1000.
std::vector<std::vector<D3DXVECTOR2>> RetestPolygons()
{
    std::vector<std::vector<D3DXVECTOR2>> polygons;
    for (int row = 0; row < kRetestRows; ++row)
        for (int column = 0; column < kRetestColumns; ++column)
        {
            std::vector<D3DXVECTOR2> polygon;
            for (int corner = 0; corner < 8; ++corner)
            {
                // An eighth of a turn per corner. In the first cell corner 0 lies at (90, 50) and
                // corner 2 at about (50, 90); each octagon stays 10 units clear of its cell's
                // border, so neighbours never touch.
                const float angle = static_cast<float>(corner) * 0.7853982f;
                polygon.emplace_back(column * 100.0f + 50.0f + std::cos(angle) * 40.0f,
                                     row * 100.0f + 50.0f + std::sin(angle) * 40.0f);
            }
            polygons.push_back(polygon);
        }
    return polygons;
}

// Fixed scattered points; some stand inside an octagon.
std::vector<D3DXVECTOR3> RetestHeroPoints()
{
    std::vector<D3DXVECTOR3> points;
    // A fixed seed gives both benchmarks the same points on every run. The unsigned product wraps
    // by definition, and the coordinates come from the upper 16 bits: the first step yields 40352,
    // and 40352 % 2000 puts the first hero at x = 352.
    uint32_t state = 12345;
    for (int i = 0; i < kRetestHeroes; ++i)
    {
        state = state * 214013u + 2531011u;
        const float x = static_cast<float>((state >> 16) % 2000);
        state = state * 214013u + 2531011u;
        const float y = static_cast<float>((state >> 16) % 1000);
        points.emplace_back(x, y, 0.0f);
    }
    return points;
}

// Follows a ray from the point towards larger x and flips the answer at each edge it crosses, so
// an odd number of crossings means inside. In a square from 0 to 10, the point (5, 5) crosses only
// the edge at x = 10. An empty polygon gives false.
bool PlainCrossing(const std::vector<D3DXVECTOR2>& polygon, float x, float y)
{
    bool inside = false;
    const size_t count = polygon.size();
    // j trails i by one corner and starts at the last, which closes the polygon.
    for (size_t i = 0, j = count - 1; i < count; j = i++)
    {
        const D3DXVECTOR2& a = polygon[i];
        const D3DXVECTOR2& b = polygon[j];
        // The first test passes only when the edge's ends lie on different sides of y, so a level
        // edge never reaches the division by b.y - a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void BM_TriggerRetest(benchmark::State& state)
{
    // Heroes and triggers are set up once, outside the timed loop, and the heroes are not moved
    // between iterations.
    CBattleFixture battle(40, 20, 50.0f);
    std::vector<CSoldier*> heroes;
    for (const D3DXVECTOR3& point : RetestHeroPoints())
        heroes.push_back(battle.AddSoldier(nullptr, point));
    std::vector<std::unique_ptr<CTrigger>> triggers;
    for (const std::vector<D3DXVECTOR2>& polygon : RetestPolygons())
    {
        C2TriggerData record;
        for (const D3DXVECTOR2& point : polygon)
            record.points.Add(point);
        triggers.push_back(std::make_unique<CTrigger>(record));
    }
    int32_t changes = 0;
    for (auto _ : state)
    {
        for (const auto& trigger : triggers)
            for (CSoldier* hero : heroes)
                changes += trigger->Test(hero, false) ? 1 : 0;
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(BM_TriggerRetest);

void BM_PlainCrossingNumber(benchmark::State& state)
{
    // The same two builders as in the trigger benchmark, so both loops get equal polygons and
    // points.
    const std::vector<std::vector<D3DXVECTOR2>> polygons = RetestPolygons();
    const std::vector<D3DXVECTOR3> points = RetestHeroPoints();
    int32_t inside = 0;
    for (auto _ : state)
    {
        for (const std::vector<D3DXVECTOR2>& polygon : polygons)
            for (const D3DXVECTOR3& point : points)
                inside += PlainCrossing(polygon, point.x, point.y) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_PlainCrossingNumber);
} // namespace
