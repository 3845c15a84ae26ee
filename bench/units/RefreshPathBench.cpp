// A hero's path shortcut on a 60-point path that bends round a wall, so that
// the farthest points it may look at (50 ahead) are hidden behind the wall and
// it tries about a dozen before one is in sight; against the same line walks
// of the navigation net alone (goal: within 1.5x).
#include "app/main/CMainCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kNetSide = 64;
constexpr float kNetQuad = 20.0f;

struct SBentPath
{
    CBattleFixture battle{kNetSide, kNetSide, kNetQuad};
    CSoldier* hero = nullptr;
    A2Array<D3DXVECTOR2> path; // the next point last
    D3DXVECTOR2 start{100.0f, 500.0f};

    SBentPath()
    {
        std::vector<std::string> rows(kNetSide, std::string(kNetSide, '.'));
        for (int32_t r = 15; r <= 35; ++r)
            rows[static_cast<size_t>(r)][10] = '#'; // the wall at x 200, y 300 to 700
        battle.UseNet(rows, kNetQuad);
        CBattleFixture::SSoldierOptions options;
        options.hero = true;
        hero = battle.AddSoldier(nullptr, D3DXVECTOR3(start.x, start.y, 0.0f), options);
        // Down to y 260, along to x 300, up again: 24 + 20 + 16 points.
        std::vector<D3DXVECTOR2> ahead;
        for (int32_t i = 1; i <= 24; ++i)
            ahead.push_back(D3DXVECTOR2(100.0f, 500.0f - 10.0f * static_cast<float>(i)));
        for (int32_t i = 1; i <= 20; ++i)
            ahead.push_back(D3DXVECTOR2(100.0f + 10.0f * static_cast<float>(i), 260.0f));
        for (int32_t i = 1; i <= 16; ++i)
            ahead.push_back(D3DXVECTOR2(300.0f, 260.0f + 10.0f * static_cast<float>(i)));
        for (auto it = ahead.rbegin(); it != ahead.rend(); ++it)
            path.Add(*it);
    }
};

void BM_HeroRefreshPath(benchmark::State& state)
{
    SBentPath field;
    int32_t left = 0;
    for (auto _ : state)
    {
        field.hero->SetPath(field.path);
        field.hero->RefreshPath();
        left = field.hero->GetPath().GetCount();
        benchmark::DoNotOptimize(left);
    }
    state.counters["left"] = static_cast<double>(left);
}
BENCHMARK(BM_HeroRefreshPath);

// The reference: the line walks the shortcut makes (the candidates from the
// 50th point ahead down to the first in sight, listing the crossed quads),
// after the same copy of the path.
void BM_RefreshPathLineWalksAlone(benchmark::State& state)
{
    SBentPath field;
    const C2QuadNet& net = *CMainCore::FindQuadNet();
    const uint32_t mask = static_cast<uint32_t>(field.hero->GetObstacleType());
    int32_t walks = 0;
    for (auto _ : state)
    {
        A2Array<D3DXVECTOR2> copy = field.path;
        A2Array<S2QuadNetPoint*> crossed;
        const int32_t count = copy.GetCount();
        walks = 0;
        for (int32_t n = 50; n > 1; --n)
        {
            crossed.Clear();
            ++walks;
            if (!net.IsLineBlocked(field.start, copy[count - n], mask, &crossed))
                break;
        }
        benchmark::DoNotOptimize(crossed.GetCount());
        benchmark::DoNotOptimize(copy.GetCount());
    }
    state.counters["walks"] = static_cast<double>(walks);
}
BENCHMARK(BM_RefreshPathLineWalksAlone);
} // namespace
