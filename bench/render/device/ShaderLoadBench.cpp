// The device's shader load on OpenGL (llvmpipe headless): every descriptor of
// data/CgShaders read, every pass's programs compiled and linked, against
// compiling and linking the same GLSL texts directly in the same run.
// Mesa's shader cache is off, so both sides compile for real every time.
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "platform/D3D9Device.h"
#include "platform/FileSystem.h"
#include "platform/GLContext.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
[[maybe_unused]] const bool g_noShaderCache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 1) == 0;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct SLoadBench
{
    SLoadBench()
    {
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(64, 32), true, false);
        // The programs the device makes: each program file that a pass of a loaded group names, once
        // (many passes share one program).
        const std::string root = std::string(GAME_SOURCE_DIR) + "/data/CgShaders/DX9/";
        for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
        {
            if (!CDevice::IsGroupLoaded(group))
                continue;
            C2String stem(CDevice::GetGroupFileName(group));
            stem = stem.Left(stem.GetLength() - 3);
            const std::string folder = root + platform::Utf16ToUtf8(ViewOf(stem)) + "/";
            C2QZSDDataIO descriptor(HostGamePath(root) + stem + u".QZSD", true);
            for (int32_t t = 0; t < descriptor.GetTechniqueCount(); ++t)
            {
                C2String name;
                uint32_t key = 0;
                int32_t passCount = 0;
                descriptor.GetTechnique(t, name, key, passCount);
                for (int32_t p = 0; p < passCount; ++p)
                {
                    int32_t type = 0;
                    C2String vs, ps;
                    A2Array<SShaderParameterDesc> parameters;
                    descriptor.GetPass(key, p, type, vs, ps, parameters);
                    ++passes;
                    for (const C2String* shader : {&vs, &ps})
                    {
                        std::string file = platform::Utf16ToUtf8(ViewOf(*shader));
                        file = folder + file.substr(0, file.size() - 4) + ".bin";
                        if (files.insert(file).second)
                            programs.emplace_back(shader == &vs, ReadText(file));
                    }
                }
            }
        }
    }

    std::unique_ptr<CDevice> device;
    std::vector<std::pair<bool, std::string>> programs;
    std::set<std::string> files;
    size_t passes = 0;
};

SLoadBench& LoadBench()
{
    return BenchFixture<SLoadBench>();
}

void BM_DeviceShaderLoad(benchmark::State& state)
{
    SLoadBench& bench = LoadBench();
    if (!bench.device->GetD3D() || bench.device->GetD3D()->GetBackendKind() != platform::D3D9BackendKind::OpenGL)
    {
        state.SkipWithError("no OpenGL 4.5 core context");
        return;
    }
    // Every program made at load, whatever a fixture of another bench in this process chose (the recipe
    // bench's turns making on first use on for as long as the process runs).
    const bool onFirstUse = CDevice::AreShadersMadeOnFirstUse();
    CDevice::SetShadersMadeOnFirstUse(false);
    for (auto _ : state)
        bench.device->ReloadShaders();
    CDevice::SetShadersMadeOnFirstUse(onFirstUse);
    state.counters["programs"] = static_cast<double>(bench.programs.size());
    state.counters["passes"] = static_cast<double>(bench.passes);
}
BENCHMARK(BM_DeviceShaderLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Teardown(benchfixture::ReleaseAfterRun);

void BM_DirectCompileAndLink(benchmark::State& state)
{
    SLoadBench& bench = LoadBench();
    if (!bench.device->GetD3D() || bench.device->GetD3D()->GetBackendKind() != platform::D3D9BackendKind::OpenGL)
    {
        state.SkipWithError("no OpenGL 4.5 core context");
        return;
    }
    size_t failed = 0;
    for (auto _ : state)
        failed += platform::CompileGLSLProgramsDirectly(bench.programs);
    if (failed > 0)
        state.SkipWithError("a program did not link");
    state.counters["programs"] = static_cast<double>(bench.programs.size());
}
BENCHMARK(BM_DirectCompileAndLink)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Teardown(benchfixture::ReleaseAfterRun);

// The first load of a device's programs: a device made with its programs left for first use (nothing
// compiled), then loaded with every program compiled and linked for the first time in its context, as
// at start-up. Each fresh device's context is current while it lives; the fixture's is again once it
// goes.
void BM_DeviceFirstShaderLoad(benchmark::State& state)
{
    SLoadBench& bench = LoadBench();
    if (!bench.device->GetD3D() || bench.device->GetD3D()->GetBackendKind() != platform::D3D9BackendKind::OpenGL)
    {
        state.SkipWithError("no OpenGL 4.5 core context");
        return;
    }
    const bool onFirstUse = CDevice::AreShadersMadeOnFirstUse();
    for (auto _ : state)
    {
        state.PauseTiming();
        CDevice::SetShadersMadeOnFirstUse(true);
        auto fresh = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                               C2Size(64, 32), true, false);
        CDevice::SetShadersMadeOnFirstUse(false);
        state.ResumeTiming();
        fresh->ReloadShaders();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    CDevice::SetShadersMadeOnFirstUse(onFirstUse);
    state.counters["programs"] = static_cast<double>(bench.programs.size());
}
BENCHMARK(BM_DeviceFirstShaderLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Teardown(benchfixture::ReleaseAfterRun);

} // namespace
