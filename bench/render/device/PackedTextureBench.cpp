// A packed texture file of 10,000 entries read on the recording device (the
// atlas made from its image, the entries kept), against reading the same
// fields with C2Archive alone into a plain list, in the same run.
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXMath.h"
#include "platform/ImageWriters.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/S2PackedTexture.h"
#include "tests/support/HostGamePath.h"

#include "GameSourceDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kPackedBenchEntries = 10000;

struct SPackedBench
{
    SPackedBench()
    {
        std::string made = (std::filesystem::temp_directory_path() / "packed_benchXXXXXX").string();
        root = mkdtemp(made.data()) != nullptr ? made : std::string();
        // Set only while the file is written and read: the thread's directory ends before statics do.
        CScopedThreadDirectory directory(HostGamePath(root));
        // The device reads the repository's shaders as the game reads its own.
        GetBaseDirectory() = HostGamePath(GAME_SOURCE_DIR "/data/");
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        const std::vector<uint8_t> pixels(16 * 16 * 4, 0x80);
        S2PackedTexture writer(u"bench.QPT", true, false, false);
        writer.SetImage(WriteDdsImage(platform::D3DFMT_A8R8G8B8, 16, 16, 1, false, {pixels}));
        for (int32_t i = 0; i < kPackedBenchEntries; ++i)
        {
            C2String name(u"Models\\Trees\\Billboard_");
            for (char c : std::to_string(i))
                name.AppendChar(static_cast<char16_t>(c));
            const float f = static_cast<float>(i) / kPackedBenchEntries;
            writer.AddEntry(name, D3DXVECTOR4(f, 1.0f - f, 0.01f, 0.02f));
        }
        writer.Store();
        path = GetThreadDirectory() + u"\\bench.QPT";
    }
    ~SPackedBench()
    {
        device.reset();
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
    std::string root;
    std::unique_ptr<CDevice> device;
    C2String path;
};

SPackedBench& PackedBench()
{
    return BenchFixture<SPackedBench>();
}

void BM_PackedTextureRead(benchmark::State& state)
{
    const CScopedThreadDirectory directory(HostGamePath(PackedBench().root));
    for (auto _ : state)
    {
        S2PackedTexture packed(u"bench.QPT", false, false, false);
        if (packed.GetEntryCount() != kPackedBenchEntries)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(packed.GetEntry(kPackedBenchEntries - 1).GetRect().x);
    }
    state.counters["entries"] = kPackedBenchEntries;
}
BENCHMARK(BM_PackedTextureRead)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same fields: magic, image size and bytes, entry count, then per entry its name and rectangle.
struct SPackedBenchEntry
{
    C2String name;
    D3DXVECTOR4 rect;
};

void BM_PackedTextureArchiveAlone(benchmark::State& state)
{
    SPackedBench& bench = PackedBench();
    for (auto _ : state)
    {
        C2Archive archive;
        archive.OpenRead(bench.path, true);
        C2String magic;
        archive.ReadZString(magic);
        int32_t imageSize = 0;
        archive.ReadInt32(imageSize);
        std::vector<uint8_t> image(static_cast<size_t>(imageSize));
        archive.Read(image.data(), static_cast<uint32_t>(imageSize));
        int32_t count = 0;
        archive.ReadInt32(count);
        std::vector<SPackedBenchEntry> entries(static_cast<size_t>(count));
        for (SPackedBenchEntry& entry : entries)
        {
            archive.ReadZString(entry.name);
            archive.ReadFloat(entry.rect.x);
            archive.ReadFloat(entry.rect.y);
            archive.ReadFloat(entry.rect.z);
            archive.ReadFloat(entry.rect.w);
        }
        if (count != kPackedBenchEntries)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(entries.back().rect.x);
    }
    state.counters["entries"] = kPackedBenchEntries;
}
BENCHMARK(BM_PackedTextureArchiveAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
