// build_ui_art's whole table, drawn and written into a folder, against
// writing the same number of bytes with the engine's TGA writer from a filled
// buffer (one picture, one file) in the same run. The tool runs in every build.
#include "platform/FileSystem.h"
#include "platform/ImageWriters.h"
#include "tools/build_ui_art/UiArt.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A folder of the run's own below the system's temporary folder, removed at exit.
struct SUiArtBenchFolder
{
    SUiArtBenchFolder() : root(fs::temp_directory_path() / ("ui_art_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(root);
    }
    ~SUiArtBenchFolder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

const fs::path& UiArtBenchRoot()
{
    static SUiArtBenchFolder folder;
    return folder.root;
}

// The bytes a run of the tool writes.
size_t UiArtTableBytes()
{
    static const size_t bytes = [] {
        size_t total = 0;
        for (const UiArt::Picture& picture : UiArt::Pictures())
            total += UiArt::DrawPicture(picture).size();
        return total;
    }();
    return bytes;
}

// Into an empty folder each time: every picture drawn and written.
void BM_BuildUiArtTable(benchmark::State& state)
{
    const fs::path folder = UiArtBenchRoot() / "table";
    for (auto _ : state)
    {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
        platform::ClearPathCache();
        state.ResumeTiming();
        std::string error;
        if (!UiArt::WritePictures(folder, error))
            state.SkipWithError(error.c_str());
    }
    state.counters["pictures"] = static_cast<double>(UiArt::Pictures().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UiArtTableBytes()));
}
BENCHMARK(BM_BuildUiArtTable)->Unit(benchmark::kMillisecond);

// Over its own output, as in a build where nothing changed: every picture
// drawn and compared, none written.
void BM_BuildUiArtTableUpToDate(benchmark::State& state)
{
    const fs::path folder = UiArtBenchRoot() / "kept";
    fs::create_directories(folder);
    std::string error;
    if (!UiArt::WritePictures(folder, error))
        state.SkipWithError(error.c_str());
    for (auto _ : state)
        if (!UiArt::WritePictures(folder, error))
            state.SkipWithError(error.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UiArtTableBytes()));
}
BENCHMARK(BM_BuildUiArtTableUpToDate)->Unit(benchmark::kMillisecond);

void BM_BuildUiArtReference_OneTgaOfTheSameBytes(benchmark::State& state)
{
    // A picture 1024 pixels wide with as many rows as the table's bytes fill.
    constexpr uint32_t kWidth = 1024;
    const auto height = static_cast<uint32_t>((UiArtTableBytes() / 4 + kWidth - 1) / kWidth);
    const std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * height * 4, 0x5A);
    std::u16string path;
    for (char c : (UiArtBenchRoot() / "reference.tga").string())
        path.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    for (auto _ : state)
    {
        const std::vector<uint8_t> bytes = platform::WriteTgaImage(pixels.data(), kWidth, height, true);
        if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size()))
            state.SkipWithError("cannot write the reference");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * UiArtTableBytes()));
}
BENCHMARK(BM_BuildUiArtReference_OneTgaOfTheSameBytes)->Unit(benchmark::kMillisecond);
} // namespace
