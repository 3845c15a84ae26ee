// The device's shader load where the effect sources lie beside a complete
// build (the build runs first and finds every output present), against the
// same load of the same build without the sources (no build), in the same
// run, on the recording back-end, where the load itself costs least; and the
// build step alone.
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/shaders/ShaderBuild.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

struct SBuildLoadBench
{
    SBuildLoadBench()
    {
        std::string folder = (fs::temp_directory_path() / "shaderbuildloadXXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return;
        root = folder;
        const fs::path data = fs::path(GAME_SOURCE_DIR) / "data";
        bool ok = true;
        for (const char* base : {"plain", "sources"})
            ok = Copy(data / "CgShaders", root / base / "CgShaders") && ok;
        ok = Copy(data / "Shaders", root / "sources" / "Shaders") && ok;
        if (!ok)
            return;
        saved = GetBaseDirectory();
        GetBaseDirectory() = Base("plain");
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 32),
                                           true, false);
    }
    ~SBuildLoadBench()
    {
        if (device)
        {
            device.reset();
            GetBaseDirectory() = saved;
        }
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }
    static bool Copy(const fs::path& from, const fs::path& to)
    {
        std::error_code ec;
        fs::create_directories(to, ec);
        fs::copy(from, to, fs::copy_options::recursive, ec);
        return !ec;
    }
    C2String Base(const char* name) const { return HostGamePath((root / name).string() + "/"); }

    fs::path root;
    C2String saved;
    std::unique_ptr<CDevice> device;
};

SBuildLoadBench& BuildLoadBench()
{
    return BenchFixture<SBuildLoadBench>();
}

void RunLoads(benchmark::State& state, const char* base)
{
    SBuildLoadBench& bench = BuildLoadBench();
    if (!bench.device || !bench.device->GetD3D())
    {
        state.SkipWithError("no shader folders");
        return;
    }
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = bench.Base(base);
    for (auto _ : state)
        bench.device->LoadShaders();
    GetBaseDirectory() = saved;
}

void BM_LoadShadersWithoutTheBuild(benchmark::State& state)
{
    RunLoads(state, "plain");
}
BENCHMARK(BM_LoadShadersWithoutTheBuild)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Teardown(benchfixture::ReleaseAfterRun);

void BM_LoadShadersWithTheBuildAndEveryOutputPresent(benchmark::State& state)
{
    RunLoads(state, "sources");
}
BENCHMARK(BM_LoadShadersWithTheBuildAndEveryOutputPresent)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Teardown(benchfixture::ReleaseAfterRun);

// The build step alone, as the second load runs it: what the two loads differ by.
void BM_ShaderBuildWithEveryOutputPresent(benchmark::State& state)
{
    SBuildLoadBench& bench = BuildLoadBench();
    if (!bench.device || !bench.device->GetD3D())
    {
        state.SkipWithError("no shader folders");
        return;
    }
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = bench.Base("sources");
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildShaders(bench.device->GetD3D()));
    GetBaseDirectory() = saved;
}
BENCHMARK(BM_ShaderBuildWithEveryOutputPresent)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
