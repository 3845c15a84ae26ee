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

std::string Folder()
{
    static const std::string folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "settingsbench_XXXXXX").string();
        const char* made = ::mkdtemp(templ.data());
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void Discard(CCoreThreadInterchangeData* command)
{
    delete command;
}

void BM_SetterRewritesTheStore(benchmark::State& state)
{
    C2ConstArray::RegisterDebugSwitches();
    platform::SetRegistryFilePath(Folder() + "/store/registry.reg");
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
    std::ifstream in(Folder() + "/store/registry.reg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const std::u16string path = platform::Utf8ToUtf16(Folder() + "/plain.reg");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteTheSameBytesAtomically)->Unit(benchmark::kMicrosecond);

} // namespace
