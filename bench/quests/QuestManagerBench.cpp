// The quest manager's two hot paths against their bare parts:
// - reading a quest folder of 200 quest sections (about 3,000 lines in ten
//   files) against C2CfgLoader::LoadSections of the same files alone (goal:
//   within 2x);
// - one quest event told to 200 quests of 10 triggers each against a loop
//   comparing the same event types and parameters (goal: within 3x).
#include "bench/foundation/BenchFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "quests/CQuestManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Writes two quest folders, one with few triggers per quest for the loading benchmarks and one
// with many for the event benchmark, and points the global base directory at them while the
// fixture lives. A benchmark that needs the files must call BenchFolders before it touches the
// manager or the base directory. Each manager benchmark is paired with a bare loop over equivalent
// work: listing and parsing the same files, or comparing a flat array of triggers.
constexpr int32_t kBenchQuests = 200;
// Must divide kBenchQuests evenly, because each file gets the integer quotient and a remainder
// would not be written.
constexpr int32_t kBenchFiles = 10;
constexpr int32_t kBenchEventTriggers = 10;
// Three triggers give the reading folder about 15 lines a quest.
constexpr int32_t kBenchReadTriggers = 3;
constexpr int32_t kBenchSoldierKilled = 4;

// The writer, the event parameter and the reference array all build names here, so their hashes
// agree. The second underscore keeps pairs apart: quest 1, trigger 11 gives orc_1_11, while quest
// 11, trigger 1 gives orc_11_1.
std::string BenchUnit(int32_t quest, int32_t trigger)
{
    return "orc_" + std::to_string(quest) + "_" + std::to_string(trigger);
}

// Quests of one shape: a header, a stage and the soldier-killed triggers.
void WriteBenchQuests(const std::string& folder, int32_t triggers)
{
    // Creates the missing parent folders too; an ofstream would not, and its open would fail
    // silently.
    std::filesystem::create_directories(folder);
    for (int32_t f = 0; f < kBenchFiles; ++f)
    {
        std::ofstream out(folder + "/Quests" + std::to_string(f) + ".cfg");
        // Each file holds a consecutive block of 20 quests: file 3 gets quests 60 to 79.
        for (int32_t q = f * (kBenchQuests / kBenchFiles); q < (f + 1) * (kBenchQuests / kBenchFiles); ++q)
        {
            out << "Bench_Quest_" << q << "\n{\nLevel=3\nRewards=XP(100),Gold(10)\nStage10\n{\nState=active\n}\n";
            for (int32_t t = 0; t < triggers; ++t)
                out << "OnSoldierKilled:" << BenchUnit(q, t) << "\n{\n}\n";
            out << "}\n";
        }
    }
}

struct SBenchQuestFolders
{
    // savedBase is filled in the initialiser list, before the body replaces the base directory;
    // reading it later would save the benchmark's own folder.
    SBenchQuestFolders() : savedBase(GetBaseDirectory())
    {
        WriteBenchQuests(folder.path + "/Cfg/Quests/Read", kBenchReadTriggers);
        WriteBenchQuests(folder.path + "/Cfg/Quests/Events", kBenchEventTriggers);
        GetBaseDirectory() = C2String(folder.Game("").c_str());
    }
    // The destructor body runs before the members are destroyed, so the old base directory is back
    // before folder goes away.
    ~SBenchQuestFolders() { GetBaseDirectory() = savedBase; }

    BenchFolder folder;
    C2String savedBase;
};

SBenchQuestFolders& BenchFolders()
{
    return BenchFixture<SBenchQuestFolders>();
}

void BM_LoadQuests(benchmark::State& state)
{
    // Called for its effect, not its result: it makes sure the files exist and the base directory
    // points to them.
    BenchFolders();
    // One manager serves all iterations, so the timing includes whatever LoadQuests does with the
    // quests of the previous pass.
    CQuestManager manager;
    for (auto _ : state)
    {
        manager.LoadQuests(u"Read");
        benchmark::DoNotOptimize(manager.GetQuests().GetCount());
    }
    state.counters["quests"] = manager.GetQuests().GetCount();
}
BENCHMARK(BM_LoadQuests)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_LoadSectionsAlone(benchmark::State& state)
{
    BenchFolders();
    // Has to follow BenchFolders, which changes the base directory this path is built from.
    const C2String directory = GetBaseDirectory() + u"Cfg\\Quests\\Read\\";
    for (auto _ : state)
    {
        A2Array<C2String> files;
        ListFiles(directory, u"*.cfg", files, directory, false);
        A2Array<C2CfgLoader::CSection> sections;
        for (const C2String& path : files)
        {
            A2Array<C2CfgLoader::CSection> fileSections;
            C2CfgLoader::LoadSections(path, fileSections, true);
            // Sections are moved into one list across files, so gathering them does not add a copy
            // of every line to the reference.
            for (C2CfgLoader::CSection& section : fileSections)
                sections.Add(std::move(section));
        }
        benchmark::DoNotOptimize(sections.GetCount());
    }
}
BENCHMARK(BM_LoadSectionsAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The event names the last trigger of the middle quest: every trigger is compared.
int32_t BenchEventParameter() { return static_cast<int32_t>(HashName(C2String(BenchUnit(100, 9).c_str()).GetBuffer())); }

void BM_RaiseQuestEvent(benchmark::State& state)
{
    BenchFolders();
    CQuestManager manager;
    // Loading happens once, before the loop, so only raising the event is timed.
    manager.LoadQuests(u"Events");
    const int32_t parameter = BenchEventParameter();
    for (auto _ : state)
        manager.RaiseQuestEvent(kBenchSoldierKilled, parameter, 0, true);
    state.counters["quests"] = manager.GetQuests().GetCount();
}
BENCHMARK(BM_RaiseQuestEvent)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

struct SBenchTrigger
{
    int32_t type;
    int32_t first;
    int32_t second;
};

// Lays the 2,000 triggers out in one contiguous array, with the names hashed beforehand, so the
// loop does nothing but integer comparisons. The wanted trigger, quest 100 and trigger 9, sits at
// index 1009, and the loop does not stop there.
void BM_CompareTriggersAlone(benchmark::State& state)
{
    std::vector<SBenchTrigger> triggers;
    for (int32_t q = 0; q < kBenchQuests; ++q)
        for (int32_t t = 0; t < kBenchEventTriggers; ++t)
            triggers.push_back({kBenchSoldierKilled,
                                static_cast<int32_t>(HashName(C2String(BenchUnit(q, t).c_str()).GetBuffer())), 0});
    const int32_t parameter = BenchEventParameter();
    for (auto _ : state)
    {
        int32_t matches = 0;
        for (const SBenchTrigger& trigger : triggers)
        {
            // Makes the compiler treat each trigger as observed, so it cannot work out the match
            // count ahead of the loop.
            benchmark::DoNotOptimize(trigger);
            matches += trigger.type == kBenchSoldierKilled && trigger.first == parameter ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_CompareTriggersAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
