// A setter that changes a value rewrites the whole settings file. Measured
// against writing the same bytes with the atomic writer alone, in the same
// run: the store's own cost (building the text, the lock, the handles) is
// the difference.
#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/C2ConstArray.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/options/C2Options.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The store's folder of the benchmark's own, removed with it.
struct SSettingsBenchFolder
{
    SSettingsBenchFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "settingsbench_XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        path = templ;
        saved = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath(path + "/store/registry.reg");
    }
    ~SSettingsBenchFolder()
    {
        platform::SetRegistryFilePath(saved);
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
    std::string saved;
};

void Discard(CCoreThreadInterchangeData* command)
{
    delete command;
}

void BM_SetterRewritesTheStore(benchmark::State& state)
{
    SSettingsBenchFolder folder;
    C2ConstArray::RegisterDebugSwitches();
    C2Options::SetRenderCommandSink(&Discard);
    C2Options options;
    options.SetGamma(1.5f); // clears the hardware marker once
    bool high = false;
    const uint64_t before = platform::GetRegistryRewriteCount();
    for (auto _ : state)
    {
        options.SetGamma(high ? 1.5f : 1.25f);
        high = !high;
    }
    state.counters["rewrites_per_set"] =
        static_cast<double>(platform::GetRegistryRewriteCount() - before) / static_cast<double>(state.iterations());
    C2Options::SetRenderCommandSink(nullptr);
}
BENCHMARK(BM_SetterRewritesTheStore)->Unit(benchmark::kMicrosecond);

void BM_WriteTheSameBytesAtomically(benchmark::State& state)
{
    // The bytes of the store the setter rewrites, made here: the reference
    // does not depend on the other benchmark having run before it.
    SSettingsBenchFolder folder;
    C2ConstArray::RegisterDebugSwitches();
    C2Options::SetRenderCommandSink(&Discard);
    {
        C2Options options;
        options.SetGamma(1.5f);
        options.SetGamma(1.25f);
    }
    C2Options::SetRenderCommandSink(nullptr);
    std::ifstream in(folder.path + "/store/registry.reg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const std::u16string path = platform::Utf8ToUtf16(folder.path + "/plain.reg");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    if (bytes.empty())
        state.SkipWithError("the setter wrote no store");
}
BENCHMARK(BM_WriteTheSameBytesAtomically)->Unit(benchmark::kMicrosecond);

} // namespace
