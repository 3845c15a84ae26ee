// A look-up of a map description by name hash that misses (no stored record,
// no map file of that hash): with the map folder's listing kept until the
// folder changes, against listing the folder tree afresh as every miss would
// without it (goal: at least 10x faster).
#include "bench/foundation/BenchFolder.h"
#include "foundation/BaseDirectory.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "profile/character/CCharacterProfile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int32_t kMapFolders = 5;
constexpr int32_t kMapsPerFolder = 10;

// 50 map files in five subfolders of "Cfg\Map\" plus a few at its top, dated
// a minute back as installed data is.
struct SMapFolder
{
    SMapFolder() : savedBase(GetBaseDirectory())
    {
        const std::string root = folder.path + "/Cfg/Map";
        for (int32_t f = 0; f < kMapFolders; ++f)
        {
            const std::string sub = root + "/Chapter" + std::to_string(f);
            std::filesystem::create_directories(sub);
            for (int32_t m = 0; m < kMapsPerFolder; ++m)
                std::ofstream(sub + "/Map" + std::to_string(m) + ".cfg") << "localplayer=0\n";
        }
        for (const char* name : {"Village", "Lair", "Arena"})
            std::ofstream(root + "/" + name + ".cfg") << "localplayer=0\n";
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_directory())
                std::filesystem::last_write_time(entry.path(), past);
        std::filesystem::last_write_time(root, past);
        GetBaseDirectory() = C2String(folder.Game("").c_str());
    }
    ~SMapFolder() { GetBaseDirectory() = savedBase; }

    BenchFolder folder;
    C2String savedBase;
};

void BM_MapDescriptionByHashMissCached(benchmark::State& state)
{
    SMapFolder maps;
    CCharacterProfile profile;
    const uint32_t missing = HashName(u"chapter9\\nosuchmap");
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.GetMapDescriptionByHash(missing, true));
}
BENCHMARK(BM_MapDescriptionByHashMissCached)->Unit(benchmark::kMicrosecond);

void BM_MapFolderListedAfresh(benchmark::State& state)
{
    SMapFolder maps;
    const C2String mapFolder = GetBaseDirectory() + u"Cfg\\Map\\";
    for (auto _ : state)
    {
        A2Array<C2String> names;
        ListFilesRecursive(mapFolder, u"*.cfg", names, C2String());
        benchmark::DoNotOptimize(names.GetCount());
    }
}
BENCHMARK(BM_MapFolderListedAfresh)->Unit(benchmark::kMicrosecond);
} // namespace
