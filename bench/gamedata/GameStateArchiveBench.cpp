// Archiving and loading a large campaign state, against a plain memcpy of the
// same number of bytes.
#include "foundation/C2Archive.h"
#include "gamedata/state/C2GameStateData.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/gamedata/GameDataSamples.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// A late-game character: full inventories and stash, many quests and scripts.
const C2GameStateData& LargeState()
{
    // The state is built once, on the first call. The benchmarks call this before their loops, so
    // building it is not timed.
    static const C2GameStateData state = [] {
        C2GameStateData s = samples::MakeFullState();
        // The index splits into a cell of 40 by 100, so item 257 lands in {2, 57}. No two indices
        // share a cell, though a cell the sample state had already filled is overwritten.
        for (int32_t i = 0; i < 4000; ++i)
            s.storage[SInventoryCell{i / 100, i % 100}] = samples::MakeItem(static_cast<uint32_t>(i), 1);
        // Here the split is 10 by 60, so item 125 goes to {2, 5}.
        for (int32_t i = 0; i < 600; ++i)
            s.heroInventory[SInventoryCell{i / 60, i % 60}] = samples::MakeItem(static_cast<uint32_t>(i), 0);
        for (int32_t i = 0; i < 1000; ++i)
        {
            C2ScriptData script;
            script.scriptName = C2String::FromFormat(u"Script%d", i);
            script.hasState = true;
            for (int32_t v = 0; v < 20; ++v)
            {
                script.ints[C2String::FromFormat(u"Var%d", v)] = v;
                script.floats[C2String::FromFormat(u"Timer%d", v)] = static_cast<float>(v);
            }
            // The format pads the number with zeros to 512 digits, so each script carries a long
            // string and script 7 gets 511 zeros and a 7.
            script.strings[C2String(u"FogOfWarData")] = C2String::FromFormat(u"%0512d", i);
            s.scripts.Add(script);
        }
        for (int32_t i = 0; i < 500; ++i)
        {
            // The sample state must hold at least one quest. The first one is copied into a local
            // before Add, so the copy stays valid even if the array moves its elements as it
            // grows. The added quests get the ids 0 to 499.
            C2QuestData quest = s.quests[0];
            quest.questId = static_cast<uint32_t>(i);
            s.quests.Add(quest);
        }
        return s;
    }();
    return state;
}

std::vector<uint8_t> StoreBytes(C2GameStateData& state)
{
    C2Archive archive;
    state.Serialize(archive);
    return ArchiveBytes(archive);
}

void BM_GameStateStore(benchmark::State& run)
{
    // Serialize is called on a copy of our own, because LargeState hands out a const reference.
    C2GameStateData state = LargeState();
    size_t bytes = 0;
    for (auto _ : run)
    {
        // The archive is made anew in each pass, so its construction and destruction count towards
        // the time.
        C2Archive archive;
        state.Serialize(archive);
        bytes = archive.GetSize();
        benchmark::DoNotOptimize(bytes);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations() * bytes));
    run.counters["archive_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GameStateStore)->Unit(benchmark::kMillisecond);

void BM_GameStateLoad(benchmark::State& run)
{
    C2GameStateData state = LargeState();
    const std::vector<uint8_t> bytes = StoreBytes(state);
    // The archive is filled once before the loop, which leaves the rewind, the load and the life
    // of the loaded state to be timed.
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (auto _ : run)
    {
        // Loading moves the read position on, so without the rewind the second pass would not
        // start at the first byte.
        archive.RewindForLoad();
        C2GameStateData loaded;
        if (!loaded.Load(archive))
            run.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.gold);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations() * bytes.size()));
}
BENCHMARK(BM_GameStateLoad)->Unit(benchmark::kMillisecond);

void BM_GameStateMemcpy(benchmark::State& run)
{
    C2GameStateData state = LargeState();
    const std::vector<uint8_t> bytes = StoreBytes(state);
    // The target gets its full size before the loop, so no allocation is timed and the rate
    // reflects the copy alone.
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : run)
    {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations() * bytes.size()));
}
BENCHMARK(BM_GameStateMemcpy)->Unit(benchmark::kMillisecond);
} // namespace
