// One G-buffer frame (every operation the render core's frame calls on it,
// with HighShaders, Reflections and AntiAliasing on and every full-screen
// technique loaded) on the recording back-end, against replaying the device
// calls that frame made from a flat list of records, in the same run. The
// replay makes the same platform calls with the same arguments and objects,
// so the ratio is the cost of the frame renderer itself over the device's.
#include "bench/render/deferred/PostProcessBenchPasses.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "platform/D3D9Device.h"
#include "render/deferred/C2GBuffer.h"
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

struct SGBufferBenchFrame
{
    SGBufferBenchFrame()
    {
        device =
            std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(640, 360), true, false);
        DeclarePostProcessBenchPasses(folder.ShaderFolder(),
                                      {"PrintSceneToneCurve", "PP2_PRESENT", "StencilColorer", "PP2_BLURX", "PP2_BLURY",
                                       "StencilFinalPass", "RenderMLAAMask", "RenderMLAADistancesA",
                                       "RenderMLAADistancesB", "RenderMLAA"},
                                      {u"g_tScene", u"g_tMLAAMask", u"g_tReflection", u"g_vRTResHalfRecip",
                                       u"g_vPPRTResRecip", u"g_vDiffuseColor"});
        device->ReloadShaders();
        core = CRenderCore::GetInstance();
        COptionParams options = core->GetOptions();
        options.HighShaders = true;
        options.Reflections = true;
        options.AntiAliasing = true;
        core->ApplyGraphicsOptions(options);
    }
    ~SGBufferBenchFrame()
    {
        DestroyRenderCore();
        device.reset();
    }
    void Frame()
    {
        C2GBuffer& g = core->GetGBuffer();
        g.SwapSceneTargets();
        g.BeginFrame();
        g.BindReflection();
        g.SetLightingConstants();
        g.BindDepth();
        g.RenderLights();
        g.PrintSceneToneCurve();
        g.SwapPingPongTargets();
        g.RenderStencilGlow();
        g.ApplyMLAA();
        g.PresentFinal();
    }

    CBenchShaderFolder folder{"gbufferbench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
};

SGBufferBenchFrame& GBufferBench()
{
    return BenchFixture<SGBufferBenchFrame>();
}

void BM_GBufferFrame(benchmark::State& state)
{
    SGBufferBenchFrame& bench = GBufferBench();
    D3D9Device* d3d = bench.device->GetD3D();
    bench.Frame();
    // The device keeps the newest calls only: both runs pay the same recording.
    d3d->ClearCallRecord();
    for (auto _ : state)
        bench.Frame();
}
BENCHMARK(BM_GBufferFrame)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same device calls from a flat list: the calls of one frame, recorded.
void BM_GBufferFrameReplay(benchmark::State& state)
{
    SGBufferBenchFrame& bench = GBufferBench();
    D3D9Device* d3d = bench.device->GetD3D();
    d3d->ClearCallRecord();
    bench.Frame();
    const std::vector<D3DCallRecord> calls = d3d->GetCallRecord();
    for (auto _ : state)
        ReplayDeviceCalls(d3d, calls);
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_GBufferFrameReplay)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
