// The main menu's character list over a save folder of 50 saves, against the
// character profile loading the same 50 files alone: the list's own work
// (listing, names, order) is what lies between the two.
#include "app/main/CMainCore.h"
#include "bench/support/BenchFixture.h"
#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/FileListing.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/windows/menu/C2MenuMainWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kMenuBenchSaves = 50;

void MenuBenchDropCommand(CCoreThreadInterchangeData* command) { delete command; }

struct MenuBenchFolder
{
    std::string root;
    int64_t bytes = 0;

    MenuBenchFolder()
    {
        std::string templ = "/tmp/menubenchXXXXXX";
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        C2Options* options = Enter();

        const C2String folder = options->GetSaveGameFolder(true);
        for (int32_t i = 0; i < kMenuBenchSaves; ++i)
        {
            CCharacterProfile source;
            auto* state = new C2GameStateData();
            state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
            state->characterName = C2String::FromFormat(u"Hero%d", i);
            state->currentMap = u"Village";
            state->saveTime.wYear = static_cast<uint16_t>(2000 + (i * 7) % 25);
            state->saveTime.wMonth = static_cast<uint16_t>(1 + i % 12);
            state->hero.level = i;
            for (int32_t k = 0; k < 40; ++k)
                state->storyData.Add(C2String::FromFormat(u"story_flag_%d_%d", i, k));
            source.SetGameState(state);
            C2Archive archive;
            archive.RewindForStore();
            source.Serialize(archive);
            const C2String path = folder + state->characterName + u".sav";
            CreateDirectoryPath(path, true);
            archive.SaveToFile(path, false, true);
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/Documents"))
            if (entry.is_regular_file())
                bytes += static_cast<int64_t>(entry.file_size());
    }
    // The home, the settings' profile and the main core's character profile
    // this folder's saves are read through, set again at every benchmark's
    // start: a benchmark run between two of these may have changed any of
    // them (its own home, the options made anew, the main core ended).
    C2Options* Enter()
    {
        setenv("HOME", root.c_str(), 1);
        platform::SetRegistryFilePath(root + "/registry.reg");
        C2Options::SetRenderCommandSink(&MenuBenchDropCommand);
        C2Options* options = C2Options::GetInstance();
        if (options->GetProfileCount() == 0)
            options->AddProfile(u"bench", u"Bench");
        if (CMainCore::FindProfile() == nullptr)
            CMainCore::GetInstance()->SetProfile(new CCharacterProfile());
        return options;
    }
    ~MenuBenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

MenuBenchFolder& MenuBenchSaves()
{
    MenuBenchFolder& saves = BenchFixture<MenuBenchFolder>();
    saves.Enter();
    return saves;
}

void BM_MainMenuRebuildCharacterLists(benchmark::State& state)
{
    MenuBenchFolder& saves = MenuBenchSaves();
    auto ui = std::make_unique<C2UI>();
    auto* window = new C2MenuMainWindow(ui.get(), 4);
    for (auto _ : state)
    {
        window->RebuildCharacterLists();
        benchmark::DoNotOptimize(window->GetCharacterList().GetCount());
    }
    if (window->GetCharacterList().GetCount() != kMenuBenchSaves)
        state.SkipWithError("not every save was listed");
    state.SetBytesProcessed(state.iterations() * saves.bytes);
}
BENCHMARK(BM_MainMenuRebuildCharacterLists)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The reference: the profile loads the same files, named as the list names them.
void BM_MainMenuLoadGameReference(benchmark::State& state)
{
    MenuBenchFolder& saves = MenuBenchSaves();
    CCharacterProfile* profile = CMainCore::FindProfile();
    A2Array<C2String> names;
    for (int32_t i = 0; i < kMenuBenchSaves; ++i)
        names.Add(C2String::FromFormat(u"Hero%d", i));
    for (auto _ : state)
    {
        int32_t loaded = 0;
        for (const C2String& name : names)
            loaded += profile->LoadGame(name, false) ? 1 : 0;
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * saves.bytes);
}
BENCHMARK(BM_MainMenuLoadGameReference)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace

namespace
{
// What the list adds to the loads: the listing of the save folder alone.
void BM_MainMenuSaveFolderListing(benchmark::State& state)
{
    MenuBenchSaves();
    const C2String folder = C2Options::GetInstance()->GetSaveGameFolder(true);
    for (auto _ : state)
    {
        A2Array<C2String> names;
        ListFiles(folder, u"*.sav", names, C2String(), false);
        benchmark::DoNotOptimize(names.GetCount());
    }
}
BENCHMARK(BM_MainMenuSaveFolderListing)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
