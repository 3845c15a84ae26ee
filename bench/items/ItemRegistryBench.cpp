// Loading 2,000 item definitions against reading the same file's sections
// alone (goal: within 2x).
#include "bench/foundation/BenchFolder.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "items/CArtifactPropertiesMap.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{

constexpr int32_t kDefinitions = 2000;

struct SItemFile
{
    // Writes the file once; the stream is a local that closes when the constructor returns, so the
    // text is complete before Path is handed to a loader.
    SItemFile()
    {
        std::ofstream out(folder.path + "/artifacts.cfg");
        for (int32_t i = 0; i < kDefinitions; ++i)
        {
            // Requirements and Enchantments each appear twice in a section, so repeated keys are
            // part of the load. MaxLevel stays nine above MinLevel: item 25 has levels 6 to 15 and
            // Requirements=level(25).
            out << "Artifact\n{\n\tName=item_" << i << "\n\tType=Weapon\n\tSubType=Sword\n\tMaterial=iron\n"
                << "\tValue=" << 10 + i << "\n\tParry=5\n\tParryMax=15\n\tDamageMin=4\n\tDamageMax=8\n"
                << "\tAttackRate=100\n\tMinLevel=" << 1 + i % 20 << "\n\tMaxLevel=" << 10 + i % 20 << "\n"
                << "\tRequirements=level(" << i % 30 << ")\n\tRequirements=class(kelmoth)\n"
                << "\tEnchantments=keen_edge(value=4|6)\n\tEnchantments=sharp(value=10|20;kill_soldier=3)\n"
                << "\tEquipmentModelList=fegyverj:blade_" << i << "\n}\n";
        }
    }
    C2String Path() const { return C2String(folder.Game("artifacts.cfg").c_str()); }
    BenchFolder folder;
};

void BM_LoadItemDefinitions(benchmark::State& state)
{
    // Done once before any Load and outside the timing; the sections benchmark below runs without
    // it.
    C2ConstArray::RegisterGameConstants();
    SItemFile file;
    for (auto _ : state)
    {
        // A new map for each iteration, so every load starts from an empty registry. Its
        // destruction is timed too.
        CArtifactPropertiesMap map(file.Path());
        map.Load();
        benchmark::DoNotOptimize(map.objects.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_LoadItemDefinitions)->Unit(benchmark::kMillisecond);

// Reads the same text but builds no definitions, so the gap to BM_LoadItemDefinitions is the cost
// of turning sections into items.
void BM_LoadItemSectionsOnly(benchmark::State& state)
{
    SItemFile file;
    for (auto _ : state)
    {
        A2Array<C2CfgLoader::CSection> sections;
        C2CfgLoader::LoadSections(file.Path(), sections, true);
        benchmark::DoNotOptimize(sections.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_LoadItemSectionsOnly)->Unit(benchmark::kMillisecond);

} // namespace
