// What tooltips and the AI read of a hero, one set per iteration: maximum hit
// points, defense, attack rate, damage range and dodge, on a hero wearing
// twelve items and carrying forty modifiers of which ten touch these values.
// The reference sums the same modifiers by hand in the same run; both report
// their allocations per set.
#include "bench/support/CountingAllocator.h"
#include "items/CArtifact.h"
#include "skills/C2Modifier.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Compares reading a hero's combat values through the unit's getters with computing them directly
// from the modifier list. The scene gives the hero his items and modifiers and keeps a pointer to
// the component's own list, which the reference walks. The reference builds on three small
// helpers: a filtered sum, the three-stage formula over it, and a rounded integer form. Both
// benchmarks read the allocation counter before and after each set and report the average.
struct SHeroBenchScene
{
    CBattleFixture battle;
    CHero* hero = nullptr;
    // Owns the items; the hero is handed plain pointers to them.
    std::vector<std::unique_ptr<CArtifact>> items;
    const A2Array<C2Modifier>* modifiers = nullptr;

    SHeroBenchScene()
    {
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0, 0, 0));
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        {
            items.push_back(std::make_unique<CArtifact>(0));
            hero->SetEquipment(slot, items.back().get());
        }
        // Ten modifiers the five values read, thirty of other properties.
        const EProperty matching[10] = {PROPERTY_HITPOINTS, PROPERTY_DEFENSE,  PROPERTY_ATTACK_RATE, PROPERTY_MELEE_DAMAGE,
                                        PROPERTY_DODGE,     PROPERTY_BODY,     PROPERTY_LUCK,        PROPERTY_DEXTERITY,
                                        PROPERTY_DAMAGE,    PROPERTY_HITPOINTS};
        const EProperty other[6] = {PROPERTY_SPEED, PROPERTY_MANA, PROPERTY_FIRE_DAMAGE, PROPERTY_CRITICAL_HIT,
                                    PROPERTY_POISON_RESISTANCE, PROPERTY_XP_GAINED};
        auto* component = static_cast<CComponent_Modifier*>(hero->CreateComponent(COMPONENT_MODIFIER));
        for (int32_t i = 0; i < 40; ++i)
        {
            C2Modifier modifier;
            modifier.priorityGroup = static_cast<EModifierPriorityGroup>(i % 3);
            // The first ten come from the matching table, where PROPERTY_HITPOINTS stands twice: i
            // = 0 and i = 9 both fall in group 0, with values 1 and 2, so they add 3 together.
            modifier.property = i < 10 ? matching[i] : other[i % 6];
            modifier.value = 1.0f + static_cast<float>(i % 4);
            component->AddModifier(SIDHolder(EID_SPELL, 500 + static_cast<uint32_t>(i)), modifier);
        }
        // Points at the component's list rather than a copy, so it is usable only while the
        // component lives.
        modifiers = &component->GetModifiers();
    }
};

// The hero's formulas written out over the same modifier list: one pass per
// property, no calls through the unit.
float HeroBenchSum(const A2Array<C2Modifier>& list, int32_t group, EProperty property)
{
    // Stays zero when nothing matches, which leaves a value unchanged in all three stages of the
    // formula.
    float sum = 0.0f;
    for (const C2Modifier& modifier : list)
        if (modifier.priorityGroup == group && modifier.property == property)
            sum += modifier.value;
    return sum;
}

float HeroBenchApply(const A2Array<C2Modifier>& list, EProperty property, float value)
{
    // Group 0 is added before scaling, group 1 is a percentage on top of 100, and group 2 is added
    // after scaling, untouched by the percentage. A value of 10 with sums 2, 50 and 3 gives 12 *
    // 1.5 + 3 = 21.
    value += HeroBenchSum(list, 0, property);
    float factor = 100.0f + HeroBenchSum(list, 1, property);
    // Reductions beyond 100 percent stop at zero instead of turning the value negative; group 2
    // still counts.
    factor = factor < 0.0f ? 0.0f : factor;
    return value * factor * 0.01f + HeroBenchSum(list, 2, property);
}

int32_t HeroBenchApplyInt(const A2Array<C2Modifier>& list, EProperty property, int32_t value)
{
    // Rounds to the nearest integer, halves away from zero, where a bare cast would cut the
    // fraction off.
    return static_cast<int32_t>(std::round(HeroBenchApply(list, property, static_cast<float>(value))));
}

int32_t HeroBenchReferenceSet(const A2Array<C2Modifier>& list)
{
    // The attribute bonus works on the already rounded attribute, so the nesting order matters.
    // With this scene's modifiers body becomes 12, dexterity 10.4 rounded to 10, and luck 13.
    const int32_t body = HeroBenchApplyInt(list, PROPERTY_ATTRIBUTE_BONUS, HeroBenchApplyInt(list, PROPERTY_BODY, 10));
    const int32_t dexterity =
        HeroBenchApplyInt(list, PROPERTY_ATTRIBUTE_BONUS, HeroBenchApplyInt(list, PROPERTY_DEXTERITY, 10));
    const int32_t luck = HeroBenchApplyInt(list, PROPERTY_ATTRIBUTE_BONUS, HeroBenchApplyInt(list, PROPERTY_LUCK, 10));
    const int32_t perLevel = HeroBenchApplyInt(list, PROPERTY_HITPOINTS_PER_LEVEL, 0);
    // Body 12 gives 150 + 2 * 5 = 160, and the two flat modifiers bring it to 163.
    const int32_t health = HeroBenchApplyInt(list, PROPERTY_HITPOINTS, 150 + (body - 10) * 5 + perLevel);
    const int32_t defense = HeroBenchApplyInt(list, PROPERTY_DEFENSE, (body - 10) * 2);
    float rate = HeroBenchApply(list, PROPERTY_ATTACK_RATE, 1.0f);
    // The scene's rate modifier is a flat 3 in group 2, so 1 + 3 = 4 is cut to 2.5.
    rate = rate < 0.7f ? 0.7f : (rate > 2.5f ? 2.5f : rate);
    float low = 0.0f;
    float high = 0.0f;
    // Both ends start from zero and take the same steps, so they come out equal here: 4 * 1.02 + 1
    // = 5.08.
    for (float* value : {&low, &high})
    {
        *value += HeroBenchSum(list, 0, PROPERTY_MELEE_DAMAGE) + HeroBenchSum(list, 0, PROPERTY_DAMAGE);
        float percent = 100.0f + HeroBenchSum(list, 1, PROPERTY_MELEE_DAMAGE) + HeroBenchSum(list, 1, PROPERTY_DAMAGE) +
                        static_cast<float>(body - 10);
        *value = (percent < 0.0f ? 0.0f : percent) * 0.01f * *value;
        *value += HeroBenchSum(list, 2, PROPERTY_MELEE_DAMAGE) + HeroBenchSum(list, 2, PROPERTY_DAMAGE);
    }
    const int32_t dodge = HeroBenchApplyInt(list, PROPERTY_DODGE, (luck - 10) + (dexterity - 10));
    // Folding everything into one number keeps all the values needed. The rate is scaled by 100 so
    // that its fraction survives the cast; this scene gives 163 + 4 + 250 + 5 + 5 + 3 = 430.
    return health + defense + static_cast<int32_t>(rate * 100.0f) + static_cast<int32_t>(std::round(low)) +
           static_cast<int32_t>(std::round(high)) + dodge;
}

void BM_HeroValueSet(benchmark::State& state)
{
    SHeroBenchScene scene;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        // Read inside the loop, so allocations made while building the scene are not counted.
        const uint64_t before = bench::CountedAllocations();
        int32_t minimum = 0;
        int32_t maximum = 0;
        scene.hero->GetDamageRange(minimum, maximum, nullptr, 0);
        benchmark::DoNotOptimize(scene.hero->GetMaxHealth(false));
        benchmark::DoNotOptimize(scene.hero->GetDefense());
        benchmark::DoNotOptimize(scene.hero->GetAttackRate());
        benchmark::DoNotOptimize(minimum + maximum);
        benchmark::DoNotOptimize(scene.hero->GetDodgeChance());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/set"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HeroValueSet);

void BM_HeroValueSetReference(benchmark::State& state)
{
    SHeroBenchScene scene;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        benchmark::DoNotOptimize(HeroBenchReferenceSet(*scene.modifiers));
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/set"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HeroValueSetReference);
} // namespace
