// A route between two maps over 40 descriptions the profile holds (a chain
// with branches: each map has an entrance to the next, a multi-entrance to
// one five maps on and a change-map trigger to one thirteen on), against a
// plain breadth-first search over the same adjacency built beforehand
// (goal: within 3x). The descriptions are cached: no file is read.
#include "app/main/CMainCore.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CPathFinderBetweenMaps.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kBenchRouteMaps = 40;

C2String BenchRouteMapName(int32_t index)
{
    const std::u16string name{u'M', u'a', u'p', static_cast<char16_t>(u'0' + index / 10),
                              static_cast<char16_t>(u'0' + index % 10)};
    return C2String(name.c_str());
}

struct SBenchRouteWorld
{
    SBenchRouteWorld()
    {
        profile = battle.UseProfile();
        profile->SetCurrentMapPath(C2String(u"Elsewhere"));
        adjacency.resize(kBenchRouteMaps);
        for (int32_t i = 0; i < kBenchRouteMaps; ++i)
        {
            const int32_t next = (i + 1) % kBenchRouteMaps;
            const int32_t branch = (i + 5) % kBenchRouteMaps;
            const int32_t jump = (i + 13) % kBenchRouteMaps;
            auto* map = new C2MapData();
            map->name = BenchRouteMapName(i);
            C2EntranceData& entrance = map->entrance.AddInPlace();
            entrance.instanceid = u"door";
            entrance.target = BenchRouteMapName(next) + u";in";
            C2InteractableObjectData& object = map->interactableobject.AddInPlace();
            object.instanceid = u"gate";
            C2InteractionData& multi = object.interaction.AddInPlace();
            multi.type = INTERACTION_MULTI_ENTRANCE;
            multi.param = BenchRouteMapName(branch) + u";gate(Branch)";
            C2TriggerData& trigger = map->trigger.AddInPlace();
            trigger.name = u"edge";
            trigger.onenterscriptid = u"trigger_change_map";
            trigger.onenterscriptparam = BenchRouteMapName(jump) + u";edge";
            profile->SetMapState(map->name, map);
            adjacency[static_cast<size_t>(i)] = {next, branch, jump};
        }
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr; // owned by the main core
    std::vector<std::vector<int32_t>> adjacency;
};

void BM_RouteBetweenMaps(benchmark::State& state)
{
    SBenchRouteWorld world;
    const C2String from = BenchRouteMapName(0);
    const C2String to = BenchRouteMapName(kBenchRouteMaps - 1);
    for (auto _ : state)
    {
        D3DXVECTOR2 at;
        A2Array<C2String> maps;
        const bool found = CPathFinderBetweenMaps::FindRouteBetweenMaps(from, to, at, world.profile, &maps);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(maps.GetCount());
    }
}
BENCHMARK(BM_RouteBetweenMaps);

// The reference: the same question over the adjacency, with the route's maps.
void BM_RouteBetweenMapsPlainSearch(benchmark::State& state)
{
    SBenchRouteWorld world;
    const int32_t goal = kBenchRouteMaps - 1;
    for (auto _ : state)
    {
        std::vector<int32_t> parent(kBenchRouteMaps, -2);
        std::deque<int32_t> queue{0};
        parent[0] = -1;
        while (!queue.empty() && parent[static_cast<size_t>(goal)] == -2)
        {
            const int32_t map = queue.front();
            queue.pop_front();
            for (int32_t next : world.adjacency[static_cast<size_t>(map)])
                if (parent[static_cast<size_t>(next)] == -2)
                {
                    parent[static_cast<size_t>(next)] = map;
                    queue.push_back(next);
                }
        }
        std::vector<int32_t> route;
        for (int32_t map = goal; map > 0; map = parent[static_cast<size_t>(map)])
            route.push_back(map);
        benchmark::DoNotOptimize(route.data());
        benchmark::DoNotOptimize(route.size());
    }
}
BENCHMARK(BM_RouteBetweenMapsPlainSearch);
} // namespace
