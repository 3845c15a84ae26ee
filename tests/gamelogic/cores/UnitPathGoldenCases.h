#pragma once
// Unit path searches on random nets, written one line per search: the seed,
// the search, its outcome, destination (as float bits), route length and a
// hash of the route's float bits. Shared by the golden test of the search and
// by whoever writes its golden file.
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/actors/CUnitActor.h"
#include "units/soldier/CSoldier.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline constexpr const char* kUnitPathGoldenFile = "unit_paths_seeds_7_11_23_42.txt";

// useNet installs a net drawn as text (50 units a quad, see MakeBattleNet);
// soldier makes a soldier or hero at a point with a destination.
inline std::vector<std::string> UnitPathGoldenLines(
    CGLBattleCore& battle, const std::function<void(const std::vector<std::string>&)>& useNet,
    const std::function<CSoldier&(D3DXVECTOR2, D3DXVECTOR2, bool)>& soldier)
{
    struct Case
    {
        uint32_t seed;
        int32_t size;
        int32_t rocks;    // standing blocking objects on the net
        int32_t searches; // soldiers and heroes in turn, some fleeing, some with a blocked circle
    };
    const Case cases[] = {{7, 24, 0, 40}, {11, 40, 12, 60}, {23, 64, 40, 60}, {42, 96, 80, 60}};
    auto bits = [](float f)
    {
        uint32_t b = 0;
        std::memcpy(&b, &f, sizeof(b));
        return b;
    };
    std::vector<std::string> lines;
    for (const Case& c : cases)
    {
        uint32_t state = c.seed;
        auto next = [&state](int32_t range)
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(range));
        };
        auto nextFloat = [&next](int32_t range) { return static_cast<float>(next(range)); };
        std::vector<std::string> rows(static_cast<size_t>(c.size), std::string(static_cast<size_t>(c.size), '.'));
        for (int32_t i = 0; i < c.size * c.size / 8; ++i)
        {
            const int32_t r = next(c.size);
            rows[static_cast<size_t>(r)][static_cast<size_t>(next(c.size))] = '#';
        }
        for (int32_t i = 0; i < c.size / 3; ++i)
        {
            const int32_t r = next(c.size);
            const int32_t first = next(c.size - 6);
            for (int32_t k = 0; k < 6; ++k)
                rows[static_cast<size_t>(r)][static_cast<size_t>(first + k)] = '#';
        }
        useNet(rows);
        std::vector<std::unique_ptr<CUnitActor>> rocks;
        for (int32_t i = 0; i < c.rocks; ++i)
        {
            rocks.push_back(std::make_unique<CUnitActor>(EID_UNIT_ACTOR));
            CUnitActor& rock = *rocks.back();
            const float x = nextFloat(c.size * 50);
            rock.SetPosition(D3DXVECTOR3(x, nextFloat(c.size * 50), 0.0f));
            const float size = 20.0f + nextFloat(100);
            rock.SetSize(D3DXVECTOR3(size, size, 100.0f));
            battle.GetPlacementChecker()->UpdateUnit(&rock);
        }
        for (int32_t i = 0; i < c.searches; ++i)
        {
            const float ax = nextFloat(c.size * 50);
            const D3DXVECTOR2 at(ax, nextFloat(c.size * 50));
            const float tx = nextFloat(c.size * 50);
            const D3DXVECTOR2 to(tx, nextFloat(c.size * 50));
            CSoldier& unit = soldier(at, to, i % 2 == 1);
            if (i % 5 == 2)
            {
                const float fx = nextFloat(200) - 100.0f;
                unit.SetFleePoint(at + D3DXVECTOR2(fx, nextFloat(200) - 100.0f));
            }
            if (i % 7 == 3)
                unit.AddBlockedCircle(at + D3DXVECTOR2(nextFloat(300), 0.0f), 2500.0f);
            battle.SetPathSearchCount(next(20));
            const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&unit);
            uint64_t hash = 1469598103934665603ull;
            for (const D3DXVECTOR2& p : result.Route)
                for (uint32_t b : {bits(p.x), bits(p.y)})
                    hash = (hash ^ b) * 1099511628211ull;
            std::ostringstream line;
            line << c.seed << ' ' << i << " outcome " << result.Outcome << " moves " << result.MovesDestination
                 << " ends " << result.EndsProFlag << " destination " << bits(result.Destination.x) << ','
                 << bits(result.Destination.y) << " route " << result.Route.GetCount() << " hash " << hash;
            lines.push_back(line.str());
        }
        for (const auto& rock : rocks)
            battle.GetPlacementChecker()->RemoveUnit(rock.get());
    }
    return lines;
}
