// Writing the deed progress file of a full deed list (84 Steam deeds among 154
// records, as the tables define them) against saving an archive of the same
// bytes in the same run: the file's own work (picking the Steam deeds out of
// the campaign state's list) must stay small beside the write. Goal: within 1.5x.
#include "app/main/CMainCore.h"
#include "bench/support/BenchHome.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Registry.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kDeedFileBenchSteamDeeds = 84;
constexpr int32_t kDeedFileBenchRecords = 154;

void DiscardDeedFileBenchCommand(CCoreThreadInterchangeData* command) { delete command; }

// A battle whose manager holds the deeds first, then perks, and whose campaign
// state lists every record's progress in key order.
struct SDeedFileBenchCharacter
{
    SDeedFileBenchCharacter()
    {
        C2Options::SetRenderCommandSink(&DiscardDeedFileBenchCommand);
        profile = battle->UseProfile();
        CBadassManager& deeds = *battle->Battle()->GetBadassManager();
        A2Array<int32_t> levels;
        levels.Add(10);
        levels.Add(100);
        for (int32_t i = 0; i < kDeedFileBenchRecords; ++i)
        {
            A2Array<CBadassManager::CBadassReward> rewards;
            rewards.AddInPlace().Kind = i < kDeedFileBenchSteamDeeds ? 1 : 2;
            deeds.Define(C2String::FromFormat(u"deed_%d", i), {1 + i / 100, static_cast<uint32_t>(i % 100)}, levels, 0,
                         rewards, true, false);
        }
        for (const CBadassManager::SProgressEntry& entry : deeds.GetProgressList())
        {
            C2BadassData& record = profile->GetGameState()->deedProgress.AddInPlace();
            record.key = entry.first.ToData();
            record.progress = static_cast<int32_t>(entry.first.Index) * 3;
        }
        path = CCharacterProfile::GetSaveFolder() + u"common\\achievements.sav";
        CreateDirectoryPath(path, true);
    }
    ~SDeedFileBenchCharacter()
    {
        battle.reset();
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
    }

    // The saves and the settings store go to a home of the benchmark's own, removed with it.
    CBenchHome home{"deedfilebench_"};
    std::unique_ptr<CBattleFixture> battle = std::make_unique<CBattleFixture>(); // owns the main core
    CCharacterProfile* profile = nullptr;
    C2String path;
};

void BM_DeedFileWrite(benchmark::State& state)
{
    SDeedFileBenchCharacter character;
    for (auto _ : state)
        if (!character.profile->SerializeDeedProgressFile(true))
            state.SkipWithError("the file was not written");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(platform::ResolvePath(ViewOf(character.path))));
}
BENCHMARK(BM_DeedFileWrite)->Unit(benchmark::kMicrosecond);

void BM_DeedFileArchiveSaveAlone(benchmark::State& state)
{
    SDeedFileBenchCharacter character;
    const C2String target = CCharacterProfile::GetSaveFolder() + u"common\\bytes.sav";
    for (auto _ : state)
    {
        // The same body: the count and the Steam deeds' records.
        C2Archive archive;
        archive.RewindForStore();
        archive.WriteInt32(kDeedFileBenchSteamDeeds);
        for (int32_t i = 0; i < kDeedFileBenchSteamDeeds; ++i)
            character.profile->GetGameState()->deedProgress[i].Serialize(archive);
        if (!archive.SaveToFile(target, false, true))
            state.SkipWithError("the bytes were not written");
    }
}
BENCHMARK(BM_DeedFileArchiveSaveAlone)->Unit(benchmark::kMicrosecond);
} // namespace
