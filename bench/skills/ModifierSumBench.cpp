// A property read folding 20 modifiers (5 of them match, none has
// conditions) against a plain sum of 20 floats (goal: within 5x, no allocation).
#include "skills/C2Modifier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Compares a filtered fold over modifier records with a bare float sum of the same length. The
// records share one priority group, so the property alone selects: i = 0, 4, 8, 12 and 16 match
// and their values add up to 40.
A2Array<C2Modifier> TwentyModifiers()
{
    A2Array<C2Modifier> modifiers;
    for (int i = 0; i < 20; ++i)
    {
        C2Modifier modifier;
        modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
        modifier.property = i % 4 == 0 ? PROPERTY_MANA : PROPERTY_DEFENSE;
        modifier.value = static_cast<float>(i);
        modifiers.Add(modifier);
    }
    return modifiers;
}

void BM_SumModifierValues(benchmark::State& state)
{
    const A2Array<C2Modifier> modifiers = TwentyModifiers();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumModifierValues(modifiers, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, nullptr));
}
BENCHMARK(BM_SumModifierValues);

void BM_PlainSumOfTwentyFloats(benchmark::State& state)
{
    std::vector<float> values(20);
    for (int i = 0; i < 20; ++i)
        values[static_cast<size_t>(i)] = static_cast<float>(i);
    const float* data = values.data();
    for (auto _ : state)
    {
        // The pointer escapes here and the clobber makes the compiler assume the floats may have
        // changed. It must then load and add them in each iteration instead of reusing the
        // constant result, 190.
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
        float sum = 0.0f;
        for (int i = 0; i < 20; ++i)
            sum += data[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainSumOfTwentyFloats);
} // namespace
