// The frame of 2,000 sleeping soldiers (each only counts its activation
// timer down) against 2,000 plain float decrements (goal: within 10x): once
// as the battle frame steps them (their timers counted down in the battle's
// list of sleepers), and once through each one's virtual Update.
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t kSleepers = 2000;

struct SSleepers
{
    CBattleFixture battle{40, 40, 50.0f};
    std::vector<CSoldier*> soldiers;

    SSleepers()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* foe = battle.AddPlayer(true);
        CBattleFixture::SSoldierOptions options;
        options.appeared = false;
        for (int32_t i = 0; i < kSleepers; ++i)
        {
            CSoldier* soldier = battle.AddSoldier(
                foe, D3DXVECTOR3(static_cast<float>(i % 40) * 50.0f, static_cast<float>(i / 40) * 40.0f, 0.0f), options);
            soldiers.push_back(soldier);
        }
    }
};

void BM_SleepingSoldierUpdate(benchmark::State& state)
{
    SSleepers sleepers;
    for (auto _ : state)
        for (CSoldier* soldier : sleepers.soldiers)
            soldier->Update(16.0f);
    state.SetItemsProcessed(state.iterations() * kSleepers);
}
BENCHMARK(BM_SleepingSoldierUpdate);

// As CGLBattleCore::UpdateUnits steps the soldiers: the first frame visits
// each and lists the sleepers, later frames count the listed timers down.
void BM_SleepingSoldierFrame(benchmark::State& state)
{
    SSleepers sleepers;
    CGLBattleCore* battle = sleepers.battle.Battle();
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (CSoldier* soldier : sleepers.soldiers)
        soldier->Update(16.0f);
    battle->UpdateSoldiers(*entities, 16.0f);
    for (auto _ : state)
        battle->UpdateSoldiers(*entities, 16.0f);
    state.SetItemsProcessed(state.iterations() * kSleepers);
}
BENCHMARK(BM_SleepingSoldierFrame);

void BM_FloatDecrementReference(benchmark::State& state)
{
    std::vector<float> timers(kSleepers, 1000.0f);
    for (auto _ : state)
    {
        for (float& timer : timers)
            timer -= 16.0f;
        benchmark::DoNotOptimize(timers.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSleepers);
}
BENCHMARK(BM_FloatDecrementReference);
} // namespace
