// Building a menu of 20 entries, each with a story-data condition, from its
// map records, against splitting the same parameter texts and hashing their
// parts and the condition names (goal: at most 3 times as long).
#include "world/interactions/CInteraction_Interaction.h"

#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr int kMenuEntries = 20;

// Kinds whose entries are built from their parameter alone.
A2Array<C2InteractionData> MenuBenchRecords()
{
    const int32_t kinds[] = {INTERACTION_ALCHEMY, INTERACTION_ENCHANT, INTERACTION_SCRIPT, INTERACTION_MAP_TRANSITION,
                             INTERACTION_LOOT};
    const char16_t* params[] = {u"potions;elixirs;oils", u"3", u"OpenGate;north;2", u"Cave_02;Entry_West",
                                u"potions;specific(Sword_Old);gold_small"};
    A2Array<C2InteractionData> records;
    for (int i = 0; i < kMenuEntries; ++i)
    {
        C2InteractionData record;
        record.type = kinds[i % 5];
        record.param = C2String(params[i % 5]);
        record.storydata.Format(u"Quest_%d_Done", i);
        records.Add(record);
    }
    return records;
}

void BM_BuildMenuOf20(benchmark::State& state)
{
    C2ConstArray::RegisterGameConstants();
    const A2Array<C2InteractionData> records = MenuBenchRecords();
    for (auto _ : state)
    {
        CInteraction_Interaction menu(records);
        benchmark::DoNotOptimize(menu.GetEntries().GetCount());
    }
}
BENCHMARK(BM_BuildMenuOf20);

void BM_SplitAndHashTheSameTexts(benchmark::State& state)
{
    const A2Array<C2InteractionData> records = MenuBenchRecords();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (const C2InteractionData& record : records)
        {
            A2Array<C2String> parts;
            record.param.Split(parts, u';', false);
            for (const C2String& part : parts)
                sum += HashName(part.GetBuffer());
            sum += HashName(record.storydata.GetBuffer());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplitAndHashTheSameTexts);
} // namespace
