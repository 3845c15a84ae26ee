// One target search of a soldier's AI over 400 soldiers of 4 players on a
// 1,000 x 1,000 field, against a plain loop over the same soldiers doing the
// same squared distances and hostility tests (goal: within 3x).
#include "ai/CSoldierAIBase.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kTargetPlayers = 4;
constexpr int32_t kTargetSoldiersPerPlayer = 100;

// The searching soldier stands at the centre; player 0 is hostile to 1 and 2
// and allied with 3, so the hostility test answers both ways.
struct STargetField
{
    CBattleFixture battle{21, 21, 50.0f};
    std::vector<CSoldier*> soldiers;
    CSoldier* searcher = nullptr;
    CSoldierAIBase* ai = nullptr;

    STargetField()
    {
        // Soldiers fight soldiers here: no hero's sight tells the AI of its enemies.
        CSoldierProperties& type = battle.SoldierType(u"TestSoldier");
        type.alwaysvisibleforAI = true;
        // An aggression range of a fighting type, not the default's 10.
        type.agressionrangemin = 150;
        type.agressionrangemax = 150;
        CPlayer* players[kTargetPlayers];
        for (CPlayer*& player : players)
            player = battle.AddPlayer();
        CBattleFixture::MakeEnemies(players[0], players[1]);
        CBattleFixture::MakeEnemies(players[0], players[2]);
        CBattleFixture::MakeEnemies(players[1], players[3]);
        uint32_t seed = 4711;
        const auto next = [&seed]()
        {
            seed = seed * 214013u + 2531011u;
            return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int32_t p = 0; p < kTargetPlayers; ++p)
            for (int32_t s = 0; s < kTargetSoldiersPerPlayer; ++s)
            {
                const bool centre = p == 0 && s == 0;
                const D3DXVECTOR3 at = centre ? D3DXVECTOR3(500.0f, 500.0f, 0.0f)
                                              : D3DXVECTOR3(next() * 1000.0f, next() * 1000.0f, 0.0f);
                CSoldier* unit = battle.AddSoldier(players[p], at);
                unit->SetActivated(true);
                soldiers.push_back(unit);
            }
        searcher = soldiers.front();
        ai = new CSoldierAIBase(searcher);
        searcher->SetAIController(ai);
    }
};

void BM_AIFindBestTarget(benchmark::State& state)
{
    STargetField field;
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    for (auto _ : state)
    {
        target = nullptr;
        benchmark::DoNotOptimize(field.ai->FindBestTarget(target, distanceSq));
        benchmark::DoNotOptimize(target);
    }
    state.counters["found"] = target != nullptr ? 1.0 : 0.0;
    state.SetItemsProcessed(state.iterations() * kTargetPlayers * kTargetSoldiersPerPlayer);
}
BENCHMARK(BM_AIFindBestTarget);

// The reference: the nearest targetable enemy by the same squared distances
// and hostility tests, over a plain vector of the same soldiers.
void BM_AIFindBestTargetPlainLoop(benchmark::State& state)
{
    STargetField field;
    CSoldier* best = nullptr;
    for (auto _ : state)
    {
        best = nullptr;
        float bestSq = FLT_MAX;
        const D3DXVECTOR3& own = field.searcher->GetPosition();
        for (CSoldier* unit : field.soldiers)
        {
            if (unit == field.searcher || !unit->IsTargetable() || !field.searcher->IsEnemy(unit))
                continue;
            const D3DXVECTOR3& at = unit->GetPosition();
            const float dx = at.x - own.x;
            const float dy = at.y - own.y;
            const float d = dx * dx + dy * dy;
            if (d < bestSq)
            {
                bestSq = d;
                best = unit;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["found"] = best != nullptr ? 1.0 : 0.0;
    state.SetItemsProcessed(state.iterations() * kTargetPlayers * kTargetSoldiersPerPlayer);
}
BENCHMARK(BM_AIFindBestTargetPlainLoop);
} // namespace
