// The separation pass over 200 soldiers packed twenty to a cell in ten cells
// of the placement grid, against an all-pairs overlap loop over the same
// circles (goal: not slower).
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times the battle's separation pass on a dense crowd and, for comparison, a plain loop over all
// pairs of circles at the same spots. The packed scene remembers where each soldier started,
// because the pass is meant to meet the same crowd each time and Reset puts it back. The reference
// rebuilds the coordinates from the same constants and formulas, so a change to the layout has to
// be made in both places.
constexpr int32_t kCells = 10;
constexpr int32_t kPerCell = 20;
constexpr float kCellSize = 50.0f;
constexpr float kRadius = 10.0f;

struct SPacked
{
    CBattleFixture battle{40, 40, kCellSize};
    std::vector<CSoldier*> soldiers;
    // Runs parallel to soldiers: entry i is the start of soldier i.
    std::vector<D3DXVECTOR3> starts;

    SPacked()
    {
        CPlayer* red = battle.AddPlayer();
        CPlayer* blue = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(red, blue);
        for (int32_t cell = 0; cell < kCells; ++cell)
        {
            // Every other cell of a row, each soldier 10 units from its neighbours inside the cell.
            const float left = static_cast<float>(cell * 2 + 4) * kCellSize;
            const float bottom = 8.0f * kCellSize;
            for (int32_t k = 0; k < kPerCell; ++k)
            {
                // Five columns by four rows, at offsets 5 to 45 across and 5 to 35 up, which keeps
                // all twenty inside the 50-unit cell. For k = 13 the offset is (35, 25).
                const D3DXVECTOR3 at(left + 5.0f + static_cast<float>(k % 5) * 10.0f,
                                     bottom + 5.0f + static_cast<float>(k / 5) * 10.0f, 0.0f);
                // Sides alternate with k, so each cell holds ten soldiers of either player.
                CSoldier* soldier = battle.AddSoldier(k % 2 == 0 ? red : blue, at);
                soldier->SetActivated(true);
                battle.Battle()->SetSightTime(soldier->id, 1.0e9f);
                soldiers.push_back(soldier);
                starts.push_back(at);
            }
        }
    }

    void Reset()
    {
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            soldiers[i]->SetPosition(starts[i]);
            // Follows the move, so that the placement is refreshed from the restored position.
            soldiers[i]->UpdatePlacement(false);
        }
    }
};

void BM_SeparateUnitsPacked(benchmark::State& state)
{
    SPacked packed;
    for (auto _ : state)
    {
        // Putting the crowd back is left out of the time; without it, later iterations would start
        // from wherever the previous pass left the soldiers.
        state.PauseTiming();
        packed.Reset();
        state.ResumeTiming();
        packed.battle.Battle()->SeparateUnits(16.0f);
    }
    state.SetItemsProcessed(state.iterations() * kCells * kPerCell);
}
BENCHMARK(BM_SeparateUnitsPacked);

// Every pair of the same circles tested for overlap, each overlap summed into a push per circle.
void BM_AllPairsOverlapReference(benchmark::State& state)
{
    std::vector<D3DXVECTOR2> centres;
    for (int32_t cell = 0; cell < kCells; ++cell)
        for (int32_t k = 0; k < kPerCell; ++k)
            centres.emplace_back(static_cast<float>(cell * 2 + 4) * kCellSize + 5.0f + static_cast<float>(k % 5) * 10.0f,
                                 8.0f * kCellSize + 5.0f + static_cast<float>(k / 5) * 10.0f);
    std::vector<D3DXVECTOR2> pushes(centres.size());
    // Two circles touch at 20 units. Neighbours 10 apart overlap, while those exactly 20 apart
    // fail the strict comparison below.
    const float reach = 2.0f * kRadius;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (D3DXVECTOR2& push : pushes)
            push = D3DXVECTOR2(0.0f, 0.0f);
        state.ResumeTiming();
        // Starting j at i + 1 visits each pair once, 200 * 199 / 2 = 19,900 in all, and the two
        // sides get opposite pushes.
        for (size_t i = 0; i < centres.size(); ++i)
            for (size_t j = i + 1; j < centres.size(); ++j)
            {
                const float dx = centres[i].x - centres[j].x;
                const float dy = centres[i].y - centres[j].y;
                const float distSq = dx * dx + dy * dy;
                if (distSq < reach * reach)
                {
                    pushes[i].x += dx;
                    pushes[i].y += dy;
                    pushes[j].x -= dx;
                    pushes[j].y -= dy;
                }
            }
        // Together with the clobber below, this makes the compiler really write the pushes to
        // memory.
        benchmark::DoNotOptimize(pushes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells * kPerCell);
}
BENCHMARK(BM_AllPairsOverlapReference);
} // namespace
