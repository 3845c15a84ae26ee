// One unit path search on a 256 x 256 net strewn with obstacles, for a soldier
// (50 nodes, depth 15) and a hero (100 nodes, depth 20), against a plain
// priority-queue A* over the same net with the same limits.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Times route searches between 64 start and target pairs, by the battle core in Search and by a
// self-contained A* in PlainSearch. Each run builds its own SPathField, which sets up the main
// core, the net and the pairs from a fixed seed, so all four benchmarks search the same ground.
// The rounds cycle through the pairs, and the average route length is reported so that the two
// searches can be compared by result as well as by time.
constexpr int32_t kPathQuads = 256;
constexpr float kPathQuad = 20.0f;
constexpr int32_t kPairs = 64;

uint32_t Next(uint32_t& state)
{
    // The state wraps modulo 2^32. The upper half is returned because the low bits of such a
    // generator repeat after short periods. State 7 becomes 4029102 and gives 61; results run from
    // 0 to 65535.
    state = state * 214013u + 2531011u;
    return state >> 16;
}

struct SPathField
{
    SPathField() : soldierMap(C2String())
    {
        C2ConstArray::RegisterGameConstants();
        core = CMainCore::GetInstance(true);
        core->SetEntityManager(new CEntityManager(&soldierMap));
        std::vector<std::string> rows(kPathQuads, std::string(kPathQuads, '.'));
        uint32_t state = 7;
        // Scattered blocked quads and short walls.
        for (int32_t i = 0; i < kPathQuads * kPathQuads / 12; ++i)
            rows[Next(state) % kPathQuads][Next(state) % kPathQuads] = '#';
        for (int32_t i = 0; i < 300; ++i)
        {
            // Starting below column 244 keeps all 10 quads of the wall inside the 256-wide row.
            const uint32_t c = Next(state) % (kPathQuads - 12);
            const uint32_t r = Next(state) % kPathQuads;
            for (uint32_t k = 0; k < 10; ++k)
                rows[r][c + k] = '#';
        }
        core->SetQuadNet(MakeBattleNet(rows, kPathQuad).release());
        // battle was constructed before this body ran, and so before there was a net; it can be
        // told only once the net is set.
        battle.OnQuadNetChanged();
        for (int32_t i = 0; i < kPairs; ++i)
        {
            int32_t c, r, tc, tr;
            // Draws again until both ends are free. Starts lie in columns 5 to 220 and targets 25
            // to 32 columns further, so at most in 252. At one quad a step, depth limits of 15 and
            // 20 fall short of every target, so the plain search yields the route to the nearest
            // point it found.
            do
            {
                c = static_cast<int32_t>(Next(state) % (kPathQuads - 40)) + 5;
                r = static_cast<int32_t>(Next(state) % (kPathQuads - 10)) + 5;
                tc = c + 25 + static_cast<int32_t>(Next(state) % 8);
                tr = r + static_cast<int32_t>(Next(state) % 9) - 4;
            } while (rows[r][c] == '#' || tr < 0 || tr >= kPathQuads || rows[tr][tc] == '#');
            pairs.emplace_back(D3DXVECTOR2(c * kPathQuad, r * kPathQuad), D3DXVECTOR2(tc * kPathQuad, tr * kPathQuad));
        }
        soldierRecord.unit = &soldierUnit;
        heroUnit.ishero = true;
        heroRecord.unit = &heroUnit;
    }
    // The body runs before the members are destroyed, so soldierMap, whose address the entity
    // manager was given, is still there while the main core is taken down. Each benchmark run asks
    // for the instance anew.
    ~SPathField() { CMainCore::DestroyInstance(); }

    CSoldierPropertiesMap soldierMap;
    CMainCore* core = nullptr;
    CGLBattleCore battle;
    std::vector<std::pair<D3DXVECTOR2, D3DXVECTOR2>> pairs;
    CUnitProperties soldierUnit;
    CUnitProperties heroUnit;
    CSoldierProperties soldierRecord;
    CSoldierProperties heroRecord;
};

void Search(benchmark::State& state, bool hero)
{
    SPathField field;
    CSoldier unit(hero ? &field.heroRecord : &field.soldierRecord);
    size_t i = 0;
    int64_t routeLength = 0;
    for (auto _ : state)
    {
        const auto& pair = field.pairs[i++ % field.pairs.size()];
        unit.SetPosition(D3DXVECTOR3(pair.first.x, pair.first.y, 0.0f));
        unit.SetDestination(D3DXVECTOR3(pair.second.x, pair.second.y, 0.0f));
        const CGLBattleCore::SUnitPathResult result = field.battle.SearchUnitPath(&unit);
        routeLength += result.Route.GetCount();
        benchmark::DoNotOptimize(result.Route.GetCount());
    }
    state.counters["route"] = benchmark::Counter(static_cast<double>(routeLength), benchmark::Counter::kAvgIterations);
}

// The reference: a textbook A* with a binary heap and a hash map of the visited
// points, the same octile estimate, neighbours, blocking test and limits.
void PlainSearch(benchmark::State& state, bool hero)
{
    SPathField field;
    const C2QuadNet& net = *field.core->GetQuadNet();
    const int32_t depthLimit = C2ConstArray::GetInt(hero ? ConstId::HERO_PATHFINDING_MAX_DEPTH
                                                         : ConstId::SOLDIER_PATHFINDING_MAX_DEPTH);
    const int32_t nodeLimit = C2ConstArray::GetInt(hero ? ConstId::HERO_PATHFINDING_MAX_VISIT_COUNT
                                                        : ConstId::SOLDIER_PATHFINDING_MAX_VISIT_COUNT);
    struct SOpen
    {
        float f;
        float g;
        int32_t depth;
        int32_t point;
        // priority_queue keeps the greatest element on top, so the comparison is reversed to bring
        // up the lowest f.
        bool operator<(const SOpen& other) const { return f > other.f; }
    };
    size_t i = 0;
    int64_t routeLength = 0;
    for (auto _ : state)
    {
        const auto& pair = field.pairs[i++ % field.pairs.size()];
        const SQuadNetPointIndex start = net.GetPointIndexAt(pair.first);
        const SQuadNetPointIndex target = net.GetPointIndexAt(pair.second);
        std::priority_queue<SOpen> open;
        std::unordered_map<int32_t, std::pair<float, int32_t>> visited; // point to cost and parent
        open.push(SOpen{net.QuadDistance(start, target), 0.0f, 0, start.m_nPoint});
        visited[start.m_nPoint] = {0.0f, -1};
        int32_t best = start.m_nPoint;
        float bestH = net.QuadDistance(start, target);
        while (!open.empty())
        {
            const SOpen n = open.top();
            open.pop();
            // visited grows when points are found, not when they are popped, and is checked only
            // here: with a limit of 50, a node popped at 50 is still expanded, and the search
            // stops at the next pop if that added points. Reaching the depth limit ends the whole
            // search, not just this branch.
            if (n.depth >= depthLimit || static_cast<int32_t>(visited.size()) > nodeLimit)
                break;
            if (n.point == target.m_nPoint)
            {
                best = n.point;
                break;
            }
            for (int32_t d = 1; d <= 8; ++d)
            {
                const SQuadNetPointIndex nb = net.GetNeighbourPointIndex(SQuadNetPointIndex(0, n.point), d);
                if (nb.IsEmpty() || net.QuadIndexBlocks(nb, 1))
                    continue;
                const float g = n.g + ((d == 1 || d == 3 || d == 6 || d == 8) ? 1.4142135f : 1.0f);
                auto found = visited.find(nb.m_nPoint);
                // A cheaper way overwrites cost and parent and pushes the point again. The older
                // entry stays in the heap but pops later, having a higher f, and then finds no
                // neighbour to improve.
                if (found != visited.end() && found->second.first <= g)
                    continue;
                visited[nb.m_nPoint] = {g, n.point};
                const float h = net.QuadDistance(nb, target);
                if (h < bestH)
                {
                    bestH = h;
                    best = nb.m_nPoint;
                }
                open.push(SOpen{g + h, g, n.depth + 1, nb.m_nPoint});
            }
        }
        std::vector<D3DXVECTOR2> route;
        // Follows the parents back from the best point, so the route runs from its far end towards
        // the start, which is left out. It stays empty if no point came nearer to the target than
        // the start.
        for (int32_t p = best; p >= 0 && p != start.m_nPoint; p = visited[p].second)
        {
            D3DXVECTOR3 centre;
            net.GetPointPosition(SQuadNetPointIndex(0, p), centre);
            route.emplace_back(centre.x, centre.y);
        }
        routeLength += static_cast<int64_t>(route.size());
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route"] = benchmark::Counter(static_cast<double>(routeLength), benchmark::Counter::kAvgIterations);
}

void BM_UnitPathSoldier(benchmark::State& state) { Search(state, false); }
void BM_UnitPathHero(benchmark::State& state) { Search(state, true); }
void BM_PlainAStarSoldier(benchmark::State& state) { PlainSearch(state, false); }
void BM_PlainAStarHero(benchmark::State& state) { PlainSearch(state, true); }
BENCHMARK(BM_UnitPathSoldier)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAStarSoldier)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitPathHero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAStarHero)->Unit(benchmark::kMicrosecond);
} // namespace
