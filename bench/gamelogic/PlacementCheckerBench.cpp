// Moving units through the occupancy grid: a registered unit's entry follows
// it from cell to cell, against a plain write of the same positions.
#include "gamelogic/battle/CPlacementChecker.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "world/actors/CGameObject.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace
{
constexpr int32_t kUnits = 2000;
constexpr int32_t kQuads = 256;
constexpr float kQuad = 20.0f;

struct SField
{
    SField() : net(MakeOpenNet(kQuads, kQuads, kQuad))
    {
        checker.BuildGrid(net.get(), 1, -1);
        uint32_t state = 1;
        for (int32_t i = 0; i < kUnits; ++i)
        {
            units.emplace_back(EID_SOLDIER);
            state = state * 214013u + 2531011u;
            const float x = static_cast<float>((state >> 16) % 5000u) + 10.0f;
            state = state * 214013u + 2531011u;
            const float y = static_cast<float>((state >> 16) % 5000u) + 10.0f;
            units.back().SetPosition(D3DXVECTOR3(x, y, 0.0f));
            checker.UpdateUnit(&units.back());
        }
    }
    std::unique_ptr<C2QuadNet> net;
    CPlacementChecker checker;
    std::deque<CGameObject> units;
};

// Each unit walks 7 units a step along a slanted line and back, crossing a 50-unit cell every few steps.
void BM_MoveUnit(benchmark::State& state)
{
    SField field;
    int64_t moves = 0;
    float step = 7.0f;
    for (auto _ : state)
    {
        for (CGameObject& unit : field.units)
        {
            D3DXVECTOR3 p = unit.GetPosition();
            p.x += step;
            p.y += step * 0.5f;
            unit.SetPosition(p);
            field.checker.MoveUnit(&unit);
        }
        step = -step;
        moves += kUnits;
    }
    state.SetItemsProcessed(moves);
    state.counters["ns/move"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveUnit)->Unit(benchmark::kMicrosecond);
} // namespace
