// Gathering the soldiers around a point: 2,000 soldiers of 8 players spread
// over a 1,000 x 1,000 field, a radius of 200 at the centre, against a plain
// loop over the same positions and radii (goal: within 3x).
#include "skills/BattleGathering.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Times the radius query on a populated battle and a bare loop on plain arrays, both fed by
// SField. The query side creates one soldier per field entry, with the same position and radius,
// before timing starts. Both report how many they found, so a difference in the selected set shows
// up next to the times.
constexpr int32_t kPlayers = 8;
constexpr int32_t kSoldiersPerPlayer = 250;
constexpr float kRadius = 200.0f;
const D3DXVECTOR2 kCentre(500.0f, 500.0f);

// Positions from a fixed linear congruential sequence: both sides see the same field.
struct SField
{
    std::vector<D3DXVECTOR2> positions;
    std::vector<float> radii;
    SField()
    {
        uint32_t state = 12345;
        // Advances the state modulo 2^32 and scales bits 16 to 30 to the range 0 to 1, both ends
        // included. The first call turns 12345 into 2,644,521,496, whose 15 bits give 7584, so it
        // returns about 0.231.
        const auto next = [&state]()
        {
            state = state * 214013u + 2531011u;
            return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int32_t i = 0; i < kPlayers * kSoldiersPerPlayer; ++i)
        {
            positions.emplace_back(next() * 1000.0f, next() * 1000.0f);
            radii.push_back(5.0f + next() * 15.0f);
        }
    }
};

void BM_CollectSoldiersInRadius(benchmark::State& state)
{
    CBattleFixture battle(21, 21, 50.0f);
    const SField field;
    size_t index = 0;
    for (int32_t p = 0; p < kPlayers; ++p)
    {
        CPlayer* player = battle.AddPlayer();
        for (int32_t s = 0; s < kSoldiersPerPlayer; ++s, ++index)
        {
            CBattleFixture::SSoldierOptions options;
            options.radius = field.radii[index];
            battle.AddSoldier(player, D3DXVECTOR3(field.positions[index].x, field.positions[index].y, 0.0f),
                              options);
        }
    }
    A2Array<CSoldier*> out;
    for (auto _ : state)
    {
        // Without this, results would pile up over the iterations and the final count would be
        // wrong.
        out.Clear();
        CollectSoldiersInRadius(out, kCentre, kRadius, SIDHolder(), 0, false);
        benchmark::DoNotOptimize(out.GetCount());
    }
    state.counters["found"] = static_cast<double>(out.GetCount());
    state.SetItemsProcessed(state.iterations() * kPlayers * kSoldiersPerPlayer);
}
BENCHMARK(BM_CollectSoldiersInRadius);

void BM_PlainLoopOverPositions(benchmark::State& state)
{
    const SField field;
    std::vector<int32_t> out;
    // Room for every index up front, so push_back does not allocate inside the timed loop.
    out.reserve(field.positions.size());
    for (auto _ : state)
    {
        out.clear();
        for (size_t i = 0; i < field.positions.size(); ++i)
        {
            const float dx = field.positions[i].x - kCentre.x;
            const float dy = field.positions[i].y - kCentre.y;
            // A soldier counts when its circle touches the search circle: with radius 10 it is
            // still taken at distance 210, the boundary included.
            const float reach = kRadius + field.radii[i];
            if (dx * dx + dy * dy <= reach * reach)
                out.push_back(static_cast<int32_t>(i));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
    state.SetItemsProcessed(state.iterations() * kPlayers * kSoldiersPerPlayer);
}
BENCHMARK(BM_PlainLoopOverPositions);
} // namespace
