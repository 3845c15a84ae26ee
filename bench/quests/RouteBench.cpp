// A route between two maps over 40 descriptions the profile holds (a chain
// with branches: each map has an entrance to the next, a multi-entrance to
// one five maps on and a change-map trigger to one thirteen on), against a
// plain search over the same adjacency built beforehand that, as the
// product's, runs to exhaustion (goal: within 3x). The descriptions are
// cached: no file is read.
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

// The reference: the same search over the adjacency built beforehand, with
// the route's maps. As the product's it runs until the open list is empty
// (an arrival at the target is recorded and not expanded, the search goes
// on), over exits: each exit of a map reached is recorded once, each map's
// exits are taken the first time the map is reached, and the route is the
// cheapest arrival, the first of them on ties, walked back to the start.
void BM_RouteBetweenMapsPlainSearch(benchmark::State& state)
{
    SBenchRouteWorld world;
    const int32_t goal = kBenchRouteMaps - 1;
    // Exit e of map m is adjacency[m][k] with e = first[m] + k.
    std::vector<int32_t> first(kBenchRouteMaps + 1, 0);
    std::vector<int32_t> exitMap;
    std::vector<int32_t> exitTarget;
    for (int32_t map = 0; map < kBenchRouteMaps; ++map)
    {
        for (int32_t next : world.adjacency[static_cast<size_t>(map)])
        {
            exitMap.push_back(map);
            exitTarget.push_back(next);
        }
        first[static_cast<size_t>(map) + 1] = static_cast<int32_t>(exitMap.size());
    }
    struct SNode
    {
        int32_t previous;
        int32_t cost;
    };
    constexpr int32_t kUnseen = -2;
    for (auto _ : state)
    {
        std::vector<SNode> closed(exitMap.size(), SNode{kUnseen, 0});
        std::vector<uint8_t> visited(kBenchRouteMaps, 0);
        std::vector<SNode> arrivals;
        std::deque<int32_t> open;
        visited[0] = 1;
        for (int32_t e = first[0]; e < first[1]; ++e)
        {
            closed[static_cast<size_t>(e)] = SNode{-1, 0};
            open.push_back(e);
        }
        while (!open.empty())
        {
            const int32_t e = open.front();
            open.pop_front();
            const int32_t cost = closed[static_cast<size_t>(e)].cost + 1;
            const int32_t target = exitTarget[static_cast<size_t>(e)];
            if (target == goal)
            {
                arrivals.push_back(SNode{e, cost});
                continue;
            }
            if (visited[static_cast<size_t>(target)] != 0)
                continue;
            visited[static_cast<size_t>(target)] = 1;
            for (int32_t v = first[static_cast<size_t>(target)]; v < first[static_cast<size_t>(target) + 1]; ++v)
                if (closed[static_cast<size_t>(v)].previous == kUnseen)
                {
                    closed[static_cast<size_t>(v)] = SNode{e, cost};
                    open.push_back(v);
                }
        }
        std::vector<int32_t> route;
        if (!arrivals.empty())
        {
            const SNode* best = &arrivals.front();
            for (const SNode& arrival : arrivals)
                if (arrival.cost < best->cost)
                    best = &arrival;
            route.push_back(goal);
            for (int32_t e = best->previous; closed[static_cast<size_t>(e)].previous != -1;
                 e = closed[static_cast<size_t>(e)].previous)
                route.push_back(exitMap[static_cast<size_t>(e)]);
        }
        benchmark::DoNotOptimize(route.data());
        benchmark::DoNotOptimize(route.size());
    }
}
BENCHMARK(BM_RouteBetweenMapsPlainSearch);
} // namespace
