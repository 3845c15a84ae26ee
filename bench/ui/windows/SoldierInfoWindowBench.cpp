// The target bar's frame with the same unit under the cursor (a shield, the
// numbers on) against its floor: reading the hit points, their maximum, the
// shield and its maximum and setting the two fills directly (goal: within
// 3x). The frame counts its heap allocations: a text rebuilt while the unit
// stays the same would show as allocations.
#include "bench/support/CountingAllocator.h"
#include "foundation/C2ConstArray.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

namespace
{
// The window is held as a plain pointer and is not deleted here. The destructor body runs before
// any member is destroyed, so the selection and the option are put back while the battle still
// exists.
struct SInfoBenchWorld
{
    SInfoBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        // The option lives in a shared instance that outlasts this world, so its old value is kept
        // for the destructor to restore. Without that, a benchmark run later in the same process
        // would inherit the forced setting.
        numbersBefore = C2Options::GetInstance()->ShowEnemyHitPoints;
        C2Options::GetInstance()->ShowEnemyHitPoints = true;
        CPlayer* own = battle.AddPlayer();
        CPlayer* enemy = battle.AddPlayer(true);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        unit = battle.AddMelee(enemy, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        unit->SetBaseMaxHealth(400);
        unit->SetHealth(250.5f);
        unit->SetShieldHealth(12.0f);
        window = new C2BattleSoldierInfoWindow(battle.UseUI(), 10);
        // The target is set before this first Update, so the frame in which the unit is new to the
        // window falls outside the timed loop and its allocation count.
        C2Selector::GetInstance()->SetTarget(SIDHolder(EID_SOLDIER, unit->id));
        window->Update(16.0f, nullptr, nullptr);
    }
    ~SInfoBenchWorld()
    {
        C2Selector::GetInstance()->SetTarget(SIDHolder());
        C2Options::GetInstance()->ShowEnemyHitPoints = numbersBefore;
    }

    CBattleFixture battle;
    bool numbersBefore = false;
    CSoldier* hero = nullptr;
    CSoldier* unit = nullptr;
    C2BattleSoldierInfoWindow* window = nullptr;
};

// Takes the difference of the running allocation count around each call of the body, so whatever
// the setup allocated is left out. Both benchmarks go through here and so carry the same counting
// cost in their times.
template <class Body> void InfoBenchCountAllocations(benchmark::State& state, Body&& body)
{
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        body();
        allocations += bench::CountedAllocations() - before;
    }
    // The iteration count is complete only after the loop. The average is kept as a fraction, so
    // even rare allocations show: 3 in 1000 frames give 0.003.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_SoldierInfoUpdateSameUnit(benchmark::State& state)
{
    SInfoBenchWorld world;
    InfoBenchCountAllocations(state, [&] { world.window->Update(16.0f, nullptr, nullptr); });
}
BENCHMARK(BM_SoldierInfoUpdateSameUnit)->Unit(benchmark::kMicrosecond);

void BM_SoldierInfoUpdateFloor(benchmark::State& state)
{
    SInfoBenchWorld world;
    // The bar size is an offset from the base element ids and picks the pair of fills in use. Both
    // elements are looked up once, outside the loop, so the floor pays only for reading values and
    // setting properties.
    const int32_t size = world.window->GetBarSize();
    C2UIElement* life = world.window->ElementAt(C2BattleSoldierInfoWindow::kLifeFill + size);
    C2UIElement* shield = world.window->ElementAt(C2BattleSoldierInfoWindow::kShieldFill + size);
    InfoBenchCountAllocations(state, [&] {
        const float health = world.unit->GetHealth();
        const int32_t maximum = world.unit->GetMaxHealth(false);
        const float shieldHealth = world.unit->GetShieldHealth();
        const float shieldMaximum = world.unit->GetShieldMaxHealth();
        // With the setup's values this is 250.5 / 400 = 0.62625. The maximum is cast so that the
        // division stays in floating point.
        life->SetProperty(UIProp::FractionLeft, health / static_cast<float>(maximum), nullptr, 0);
        // A unit whose shield maximum is zero gets an empty fill instead of a division by zero.
        shield->SetProperty(UIProp::FractionLeft, shieldMaximum != 0.0f ? shieldHealth / shieldMaximum : 0.0f,
                            nullptr, 0);
    });
}
BENCHMARK(BM_SoldierInfoUpdateFloor)->Unit(benchmark::kMicrosecond);
} // namespace
