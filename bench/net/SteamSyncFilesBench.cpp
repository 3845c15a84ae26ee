// The holder's synchronisation of 50 saves of 200 KB whose timestamps equal
// the cloud's (nothing to move), through the local online service, against
// listing the save folder and reading its timestamps file once.
#include "net/CSteamHolder.h"

#include "bench/support/OnlineBenchService.h"
#include "foundation/C2Archive.h"
#include "foundation/FileListing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Prepares a world of 50 equal saves in a local folder and hands them to the holder as well, then
// times a sync over them. SyncWorld starts the service, selects it as the backend and sets the
// host before it fetches the holder, and that order matters. Each benchmark builds its own world
// before its loop, so the setup is not timed. The reference does just the listing and the
// timestamps read.
C2String GamePath(const std::string& host)
{
    C2String out;
    // A slash becomes a backslash except as the first character: /tmp/a turns into /tmp\a. The
    // unsigned char step keeps a byte such as 0xE9 from being sign-extended to 0xFFE9.
    for (char c : host)
        out.AppendChar(c == '/' && out.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

class BenchHost final : public ISteamHolderHost
{
public:
    std::string root;
    C2String GetSaveFolder() override { return GamePath(root + "/save/"); }
    void BindProfile(const C2String&, const C2String&) override {}
    C2String GetAvatarFolder() override { return C2String(); }
    void PauseBattleForOverlay(bool) override {}
};

struct SyncWorld
{
    // Declared first so that it is destroyed last, after the destructor body has destroyed the
    // holder.
    OnlineBenchService service{"online_sync_bench"};
    BenchHost host;
    CSteamHolder* holder = nullptr;

    SyncWorld()
    {
        if (!service.Started())
            std::abort();
        service.SelectAsBackend();
        host.root = service.Folder() + "/game";
        CSteamHolder::SetHost(&host);
        holder = CSteamHolder::GetInstance();
        if (!holder->IsSteamRunning())
            std::abort();
        std::filesystem::create_directories(host.root + "/save");
        const std::vector<uint8_t> payload(200 * 1024, 0x3C);
        for (int i = 0; i < 50; ++i)
        {
            const C2String path = GamePath(host.root + "/save/hero" + std::to_string(i) + ".sav");
            C2Archive archive;
            archive.RewindForStore();
            archive.Write(payload.data(), static_cast<uint32_t>(payload.size()));
            archive.SaveToFile(path, false, true);
            holder->SaveUserFile(path, archive, true);
        }
    }
    ~SyncWorld()
    {
        // The holder goes while its host is still set; the host is a member and outlives both
        // calls.
        CSteamHolder::DestroyInstance();
        CSteamHolder::SetHost(nullptr);
    }
};

void BM_SyncFilesEqualStamps(benchmark::State& state)
{
    SyncWorld world;
    for (auto _ : state)
        world.holder->SyncFiles(false);
}
// Real time, since waiting for work on another thread would not show in this thread's CPU time.
BENCHMARK(BM_SyncFilesEqualStamps)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference: the same listing and one read of the timestamps file.
void BM_ListFolderAndReadTimestamps(benchmark::State& state)
{
    SyncWorld world;
    const C2String folder = world.host.GetSaveFolder();
    for (auto _ : state)
    {
        A2Array<C2String> files;
        ListFilesRecursive(folder, u"*.sav", files, C2String());
        benchmark::DoNotOptimize(files.GetCount());
        benchmark::DoNotOptimize(world.holder->LoadTimestamps(false));
    }
}
BENCHMARK(BM_ListFolderAndReadTimestamps)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace
