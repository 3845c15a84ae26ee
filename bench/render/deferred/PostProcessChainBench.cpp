// One frame's post-process chain of types 1, 6, 8, 9, 15 and 19 on the
// recording back-end, against replaying the device calls it made from a flat
// list, in the same run: the ratio is the chain's own cost over the device's.
#include "bench/render/deferred/PostProcessBenchPasses.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBuffer.h"
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace platform;

// The fixture both chain benchmarks run on: a device, the render core and six post-process
// entries. The folder is declared first and so destroyed last, after the device.
struct SChainBench
{
    SChainBench()
    {
        // The window pointer is a made-up non-null value; no window is opened here.
        device =
            std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(640, 360), true, false);
        DeclarePostProcessBenchPasses(
            folder.ShaderFolder(),
            {"PP2_BRIGHTNESS", "PP2_DOWNSAMPLEZ4X", "PP2_SUNBLUR", "PP2_SUN", "PP2_DOWNSAMPLE4XLENSGLOW", "PP2_SBLURX",
             "PP2_SBLURY", "PP2_LENSGLOW", "PP2_COLORBALANCE", "PP2_CAMERASHAKER", "PP2_VIGNETTING"},
            {u"g_tScene", u"g_tPostProcessSrc", u"g_fPPOpacity", u"g_fPPParam0", u"g_fPPParam1", u"g_fPPParam2",
             u"g_vPPParam0", u"g_vPPParam1", u"g_vPPParam2", u"g_vPPRTResRecip", u"g_vProjectedSunPosDistorted"});
        // The techniques have to be declared before this reload, which is what brings them to the
        // device.
        device->ReloadShaders();
        core = CRenderCore::GetInstance();
        // The options are copied, changed in one field and applied whole, so the other settings
        // stay as they were.
        COptionParams options = core->GetOptions();
        options.HighShaders = true;
        core->ApplyGraphicsOptions(options);
        // The entries are added once here, and nothing adds them again between iterations.
        for (int32_t type : {1, 6, 8, 9, 15, 19})
        {
            auto* entry = new C2PostProcess();
            entry->Type = type;
            entry->Weight = 0.8f;
            entry->SceneStage = false;
            entry->FloatParams[0] = 0.5f;
            entry->FloatParams[1] = 1.0f;
            core->GetPostProcesses().AddOneFrame(entry);
        }
    }
    ~SChainBench()
    {
        // The core goes first, while the device it works with still exists.
        DestroyRenderCore();
        device.reset();
    }

    CBenchShaderFolder folder{"chainbench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
};

SChainBench& ChainBench()
{
    return BenchFixture<SChainBench>();
}

void BM_PostProcessChain(benchmark::State& state)
{
    SChainBench& bench = ChainBench();
    C2GBuffer& g = bench.core->GetGBuffer();
    // One untimed run keeps the work of the first application out of the loop.
    g.ApplyPostProcesses(false);
    // The device keeps the newest calls only: both runs pay the same recording.
    bench.device->GetD3D()->ClearCallRecord();
    for (auto _ : state)
        g.ApplyPostProcesses(false);
}
BENCHMARK(BM_PostProcessChain)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_PostProcessChainReplay(benchmark::State& state)
{
    SChainBench& bench = ChainBench();
    D3D9Device* d3d = bench.device->GetD3D();
    // Emptying the record just before a single application leaves exactly one frame's calls in it.
    d3d->ClearCallRecord();
    bench.core->GetGBuffer().ApplyPostProcesses(false);
    // This must be a copy: the replay's own calls are recorded by the same device, so its list
    // changes while this one is being walked.
    const std::vector<D3DCallRecord> calls = d3d->GetCallRecord();
    for (auto _ : state)
        ReplayDeviceCalls(d3d, calls);
    // The length of the recorded list, for working out a cost per call.
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_PostProcessChainReplay)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
