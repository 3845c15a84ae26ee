// A shotgun of 14 pellets (10 shots and the shotgun powerup at level 1) from a
// hero into 200 enemies standing near its facing line: every pellet goes
// through the battle core's shot resolution. The reference, in the same run,
// is the segment query alone for the same 14 segments (goal: within 2x).
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/actions/ShotActions.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kShotgunBenchUnits = 200;
const D3DXVECTOR3 kShotgunBenchOrigin(100.0f, 500.0f, 0.0f);

// A hero facing +x and 200 enemies in a band 80 wide along its line of fire,
// from a fixed linear congruential sequence; they do not die during the run.
struct SShotgunBenchField
{
    SShotgunBenchField()
    {
        CPlayer* own = battle.AddPlayer();
        CPlayer* enemy = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, enemy);
        CSoldierProperties& type = battle.SoldierType(u"TestHero", true);
        type.meleedmg = type.rangeddmg = 10;
        type.meleedmgmax = type.rangeddmgmax = 20;
        hero = battle.AddHero(own, kShotgunBenchOrigin);
        hero->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        range = hero->GetShootingRange();
        uint32_t seed = 4321;
        const auto next = [&seed]()
        {
            seed = seed * 214013u + 2531011u;
            return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int32_t i = 0; i < kShotgunBenchUnits; ++i)
        {
            const D3DXVECTOR3 at(kShotgunBenchOrigin.x + 20.0f + next() * range,
                                 kShotgunBenchOrigin.y + (next() - 0.5f) * 80.0f, 0.0f);
            CSoldier* unit = battle.AddMelee(enemy, at);
            unit->SetBaseMaxHealth(2000000000);
            unit->SetHealth(2.0e9f);
            units.push_back(unit);
        }
        // The pellets of a skill named "shotgun" draw no tracers.
        skill = battle.AddSkill(u"shotgun");
        shotgun.shotCount = 10;
        shotgun.damageFactor = 1.0f;
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        magic = std::make_unique<C2Magic>(nullptr, SIDHolder(), unset, unset, nullptr);
        magic->caster = SIDHolder(hero);
        magic->powerups.Set(POWERUP_SHOTGUN, 1);
        shotgun.AttachToMagic(magic.get());
    }
    ~SShotgunBenchField() { shotgun.AttachToMagic(nullptr); }

    // Both sides must see the same field: every unit still stands at the end.
    int32_t CountAlive() const
    {
        int32_t alive = 0;
        for (CSoldier* unit : units)
            alive += unit->IsAlive() ? 1 : 0;
        return alive;
    }

    CBattleFixture battle;
    std::vector<CSoldier*> units;
    CHero* hero = nullptr;
    C2Skill* skill = nullptr;
    float range = 0.0f;
    CShotgunAction shotgun;
    std::unique_ptr<C2Magic> magic;
};

void BM_ShotgunThroughResolveShot(benchmark::State& state)
{
    SShotgunBenchField field;
    const A2Array<SIDHolder> none;
    for (auto _ : state)
    {
        SActionContext context(field.skill);
        context.casterObject = field.hero;
        context.magic = field.magic.get();
        field.shotgun.Apply(0.0f, none, context);
        benchmark::DoNotOptimize(field.hero->GetLastShotEnd());
    }
    state.counters["pellets"] = 14;
    state.counters["range"] = field.range;
    state.counters["alive"] = field.CountAlive();
}
BENCHMARK(BM_ShotgunThroughResolveShot)->Unit(benchmark::kMicrosecond);

void BM_ShotgunSegmentsOnly(benchmark::State& state)
{
    SShotgunBenchField field;
    A2Array<float> angles;
    CShotgunAction::GetShotAngles(14, 70.0f * 3.14159265f / 180.0f, 0.0f, angles);
    const D3DXVECTOR2 origin(kShotgunBenchOrigin.x, kShotgunBenchOrigin.y);
    A2Array<CActor*> found;
    int64_t total = 0;
    for (auto _ : state)
    {
        for (const float a : angles)
        {
            found.Clear();
            field.battle.Battle()->GetUnitsOnSegment(
                origin, origin + D3DXVECTOR2(std::cos(a), std::sin(a)) * field.range, found);
            total += found.GetCount();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["found per shot"] =
        state.iterations() > 0 ? static_cast<double>(total) / static_cast<double>(state.iterations()) : 0.0;
    state.counters["alive"] = field.CountAlive();
}
BENCHMARK(BM_ShotgunSegmentsOnly)->Unit(benchmark::kMicrosecond);
} // namespace
