// The gas machine's costs, on 20 barrels with 200 enemies among them: the
// handling of one hit (event 10) of each enemy against a plain nearest-point
// loop over the same barrels, read through the entity manager as the script
// reads them (goal: at most 2 times); the refuges' step with 50 enemies
// waiting by their barrels against a loop reading the same health values
// (goal: at most 3 times).
#include "foundation/A2Map.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_DestroyTheGasMachine.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// With 200 enemies each of the 20 barrels gets ten; with the 50 of the refuge field, the first ten
// barrels get three and the others two.
constexpr int32_t kGasBenchBarrels = 20;
constexpr int32_t kGasBenchEnemies = 200;
constexpr int32_t kGasBenchRefuges = 50;

// Barrels on a 5 x 4 grid 400 apart; ten enemies around each, 60 to 150 from it.
struct SGasField
{
    explicit SGasField(int32_t enemyCount)
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* sewer = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, sewer);
        hero = battle.AddHero(local, D3DXVECTOR3(20.0f, 20.0f, 0.0f));
        profile = battle.UseProfile();
        CBattleFixture::SSoldierOptions barrelType;
        // Barrels are soldiers of the same player as the enemies; the type name is what sets them
        // apart.
        barrelType.typeName = u"gas_machine_barrel";
        std::vector<D3DXVECTOR2> spots;
        for (int32_t i = 0; i < kGasBenchBarrels; ++i)
        {
            const D3DXVECTOR2 at(200.0f + 400.0f * static_cast<float>(i % 5), 200.0f + 400.0f * static_cast<float>(i / 5));
            spots.push_back(at);
            barrels.push_back(battle.AddSoldier(sewer, D3DXVECTOR3(at.x, at.y, 0.0f), barrelType)->id);
        }
        // Enemies are dealt to the barrels in turn, and each full round moves 10 further out and
        // changes side. Enemy 47 belongs to barrel 7 at (1000, 600); its round is 2, so it stands
        // 80 to the right, at (1080, 600). At most 150 from its own barrel and at least 250 from
        // the next, every enemy has a clear nearest one.
        for (int32_t i = 0; i < enemyCount; ++i)
        {
            const D3DXVECTOR2& barrel = spots[static_cast<size_t>(i % kGasBenchBarrels)];
            const float ring = 60.0f + 10.0f * static_cast<float>((i / kGasBenchBarrels) % 10);
            const float side = (i / kGasBenchBarrels) % 2 == 0 ? 1.0f : -1.0f;
            CSoldier* enemy = battle.AddSoldier(sewer, D3DXVECTOR3(barrel.x + side * ring, barrel.y, 0.0f));
            // The maximum is set before the current health, which leaves each enemy wounded at 40
            // of 100.
            enemy->SetBaseMaxHealth(100);
            enemy->SetHealth(40.0f);
            // With its own position as destination, an enemy has nowhere to go when the benchmark
            // starts.
            enemy->SetDestination(enemy->GetPosition());
            enemies.push_back(enemy->id);
        }
        // The script's first update comes after all barrels and enemies are placed, and stays
        // outside the timing.
        script.Update();
    }
    ~SGasField() { battle.Core()->SetScriptingModule(nullptr); }

    CBattleFixture battle{40, 40, 50.0f};
    CHero* hero = nullptr;
    CCharacterProfile* profile = nullptr;
    std::vector<uint32_t> barrels;
    std::vector<uint32_t> enemies;
    CScript_Ch2_DestroyTheGasMachine script;
};

void BM_GasMachineHitHandling(benchmark::State& state)
{
    SGasField field(kGasBenchEnemies);
    // The event value carries the attacker's id in the upper 32 bits and the victim's in the
    // lower. With hero 7 and enemy 12 it is 7 * 4294967296 + 12 = 30064771084. The cast must come
    // before the shift, as a 32-bit value cannot be shifted by 32.
    const uint64_t attacker = static_cast<uint64_t>(field.hero->id) << 32;
    for (auto _ : state)
        for (uint32_t id : field.enemies)
            field.script.OnEvent(E2EVENT_DAMAGE_TAKEN, attacker | id, nullptr);
    // Hitting the same enemies in every iteration must still leave exactly one pair per enemy. Any
    // other count means the timed work was not what the benchmark claims to measure.
    if (field.script.GetRefuges().GetCount() != kGasBenchEnemies)
        state.SkipWithError("not every enemy found its refuge");
    state.SetItemsProcessed(state.iterations() * kGasBenchEnemies);
}
BENCHMARK(BM_GasMachineHitHandling);

void BM_GasBarrelNearestPointLoop(benchmark::State& state)
{
    SGasField field(kGasBenchEnemies);
    CEntityManager* entities = field.battle.Entities();
    for (auto _ : state)
    {
        for (uint32_t id : field.enemies)
        {
            CSoldier* enemy = entities->GetSoldier(id);
            uint32_t nearest = 0;
            // Starting from the square of 300 makes the search radius part of the comparison: a
            // barrel at 300 or beyond never wins, and nearest stays 0. On equal distances the
            // earlier barrel is kept.
            float nearestSq = 300.0f * 300.0f;
            for (uint32_t barrelId : field.barrels)
            {
                CSoldier* barrel = entities->GetSoldier(barrelId);
                if (barrel == nullptr || !barrel->IsAlive())
                    continue;
                const float dx = barrel->GetPosition().x - enemy->GetPosition().x;
                const float dy = barrel->GetPosition().y - enemy->GetPosition().y;
                const float distanceSq = dx * dx + dy * dy;
                if (distanceSq < nearestSq)
                {
                    nearestSq = distanceSq;
                    nearest = barrelId;
                }
            }
            benchmark::DoNotOptimize(nearest);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGasBenchEnemies);
}
BENCHMARK(BM_GasBarrelNearestPointLoop);

// 50 enemies that reached their barrels and wait there: the step gives no orders.
struct SGasRefugeField : SGasField
{
    // The base constructor has already placed the enemies and run the script once. The hits are
    // then passed straight to the handler, without an event, and one untimed step settles the
    // pairs.
    SGasRefugeField() : SGasField(kGasBenchRefuges)
    {
        for (uint32_t id : enemies)
            script.OnSoldierHit(id);
        script.UpdateRefuges();
    }
};

void BM_GasMachineRefugeUpdate(benchmark::State& state)
{
    SGasRefugeField field;
    for (auto _ : state)
        field.script.UpdateRefuges();
    // Checked after the loop, since a pair dropped on the way would have made the later steps
    // cheaper.
    if (field.script.GetRefuges().GetCount() != kGasBenchRefuges)
        state.SkipWithError("the pairs did not stay");
    state.SetItemsProcessed(state.iterations() * kGasBenchRefuges);
}
BENCHMARK(BM_GasMachineRefugeUpdate);

void BM_GasRefugeHealthReadLoop(benchmark::State& state)
{
    SGasRefugeField field;
    CEntityManager* entities = field.battle.Entities();
    for (auto _ : state)
    {
        float sum = 0.0f;
        // The pairs come from the script's own container, so the loop walks the same entries as
        // the step it is compared with.
        for (const auto& [enemyId, barrelId] : field.script.GetRefuges())
        {
            CSoldier* enemy = entities->GetSoldier(enemyId);
            CSoldier* barrel = entities->GetSoldier(barrelId);
            // Both ids of a pair are looked up and tested before any health is read, so the loop
            // pays for two lookups per pair.
            if (enemy == nullptr || barrel == nullptr || !enemy->IsAlive() || !barrel->IsAlive())
                continue;
            sum += enemy->GetHealth() + static_cast<float>(enemy->GetMaxHealth(false));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kGasBenchRefuges);
}
BENCHMARK(BM_GasRefugeHealthReadLoop);
} // namespace
