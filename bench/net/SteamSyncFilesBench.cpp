// The holder's synchronisation of 50 saves of 200 KB whose timestamps equal
// the cloud's (nothing to move), through the local online service, against
// listing the save folder and reading its timestamps file once.
#include "net/CSteamHolder.h"

#include "foundation/C2Archive.h"
#include "foundation/FileListing.h"
#include "platform/OnlineBackend.h"
#include "platform/OnlineService.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
C2String GamePath(const std::string& host)
{
    C2String out;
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
    std::string folder;
    BenchHost host;
    std::unique_ptr<platform::online::OnlineService> service;
    std::thread runner;
    std::atomic<bool> stop{false};
    CSteamHolder* holder = nullptr;

    SyncWorld()
    {
        char name[] = "/tmp/online_sync_bench.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        folder = name;
        platform::online::OnlineService::Settings settings;
        settings.socketFolder = folder;
        settings.dataFolder = folder + "/data";
        settings.loginName = "bench";
        service = std::make_unique<platform::online::OnlineService>(settings);
        if (!service->Start())
            std::abort();
        runner = std::thread([this] {
            while (!stop)
                service->Poll(1);
        });
        platform::OnlineFolders folders{folder, folder + "/data", folder + "/none"};
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
        host.root = folder + "/game";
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
        CSteamHolder::DestroyInstance();
        CSteamHolder::SetHost(nullptr);
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        stop = true;
        runner.join();
        service.reset();
        std::filesystem::remove_all(folder);
    }
};

void BM_SyncFilesEqualStamps(benchmark::State& state)
{
    SyncWorld world;
    for (auto _ : state)
        world.holder->SyncFiles(false);
}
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
