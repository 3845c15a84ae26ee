/*
 * Compares reading the same 1,000 small files as loose files, from a package on disk and from a
 * package loaded into memory. The fixture writes both sets and then deletes the packed sources, so
 * the paths under Packed can be served only by the package. ReadAll runs the same timed loop for
 * all three cases, which differ in subfolder and loading mode.
 */
#include "bench/support/BenchFixture.h"
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

constexpr int kSmallFiles = 1000;
constexpr uint32_t kSmallFileBytes = 4096;
constexpr uint32_t kPackageBytes = 100u << 20;

// A 100 MB package of 1,000 small files and large filler entries, and the same
// small files as loose files in a folder of their own.
struct Fixture
{
    Fixture()
    {
        std::filesystem::create_directories(folder.path + "/Packed");
        std::filesystem::create_directories(folder.path + "/Loose");
        std::vector<uint8_t> bytes(kSmallFileBytes);
        {
            // The inner block ends the builder's life after Save and before the source files are
            // deleted below.
            C2QZPK builder(C2String(folder.Game("Packed").c_str()));
            for (int i = 0; i < kSmallFiles; ++i)
            {
                // The byte value wraps at 256, so neighbouring files differ, while file 256
                // repeats the contents of file 0.
                for (uint32_t k = 0; k < kSmallFileBytes; ++k)
                    bytes[k] = uint8_t(i + k);
                const std::string name = "file" + std::to_string(i) + ".bin";
                Put(folder.path + "/Loose/" + name, bytes);
                Put(folder.path + "/Packed/" + name, bytes);
                // The file must already be on disk under its host path when its game path, written
                // with a backslash, is given to the builder.
                builder.AddFile(C2String(folder.Game("Packed\\" + name).c_str()));
                names.push_back(name);
            }
            std::vector<uint8_t> filler(1u << 20, 7);
            // 104857600 bytes less 4096000 for the small files, shifted down to whole megabytes,
            // gives 96 fillers, so the contents end just under 100 MB.
            for (int i = 0; i < int((kPackageBytes - kSmallFiles * kSmallFileBytes) >> 20); ++i)
            {
                const std::string name = "filler" + std::to_string(i) + ".dat";
                Put(folder.path + "/Packed/" + name, filler);
                builder.AddFile(C2String(folder.Game("Packed\\" + name).c_str()));
            }
            builder.Save();
        }
        // Only the package stays in its folder.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path + "/Packed"))
            if (entry.path().filename() != "Files.QZPK")
                std::filesystem::remove(entry.path());
    }
    static void Put(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    BenchFolder folder;
    std::vector<std::string> names;
};

Fixture& GetFixture()
{
    return BenchFixture<Fixture>();
}

// One frame's worth: open and read every small file, then the thread closes
// its packages as the cores do at the end of a frame.
void ReadAll(benchmark::State& state, const char* subfolder, bool loadIntoMemory)
{
    Fixture& fixture = GetFixture();
    std::vector<C2String> paths;
    // Paths are converted up front, so building strings is not part of the measured time.
    for (const std::string& name : fixture.names)
        paths.emplace_back(fixture.folder.Game(std::string(subfolder) + "\\" + name).c_str());
    C2QZPK::SetLoadIntoMemory(loadIntoMemory);
    std::vector<uint8_t> buffer(kSmallFileBytes);
    for (auto _ : state)
    {
        for (const C2String& path : paths)
        {
            C2Archive a;
            if (!a.OpenRead(path, true))
                state.SkipWithError("missing file");
            // The buffer holds exactly kSmallFileBytes, so a fixture with larger files needs a
            // larger buffer here.
            a.Read(buffer.data(), a.GetSize());
            benchmark::DoNotOptimize(buffer.data());
        }
        // Closing is inside the timed loop, so each pass starts with this thread's packages closed
        // and pays for opening them again.
        C2QZPK::CloseThreadPacks();
    }
    // The setting is static and would outlast this run, so it is switched off again for the
    // benchmarks that follow.
    C2QZPK::SetLoadIntoMemory(false);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallFiles);
}

} // namespace

static void BM_LooseFiles1000(benchmark::State& state)
{
    ReadAll(state, "Loose", false);
}
BENCHMARK(BM_LooseFiles1000)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

static void BM_PackageFiles1000(benchmark::State& state)
{
    ReadAll(state, "Packed", false);
}
BENCHMARK(BM_PackageFiles1000)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

static void BM_PackageFiles1000InMemory(benchmark::State& state)
{
    ReadAll(state, "Packed", true);
}
BENCHMARK(BM_PackageFiles1000InMemory)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);
