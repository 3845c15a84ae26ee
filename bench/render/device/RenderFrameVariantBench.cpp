// The render core's frame of the sample map on the recording back-end in the
// second deferred layout (RenderFrameVariant) against the frame in use
// (RenderFrame) over the same scene in the same run. Both draw what the
// loaded shaders hold; the variant's own deferred and billboard groups are
// not loaded, so their passes set up and skip their draws, as in the game.
// The call record is emptied every frame in both.
#include "GameSourceDir.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/GameCorePost.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "platform/D3D9Device.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct SFrameVariantBench
{
    SFrameVariantBench()
    {
        SetGameCorePoster(&Drop);
        RenderShared() = S2RenderCoreShared();
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(1280, 720), true, false);
        core = CRenderCore::GetInstance();
        COptionParams options = core->GetOptions();
        options.ShadowDetail = 2;
        core->ApplyGraphicsOptions(options);
        core->LoadLevel(CBenchShaderFolder::GamePath(GAME_SOURCE_DIR "/data/Terrains/terep/terep.QZT"));
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0.0f, -1500.0f, 1200.0f);
        camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        camera.fAspect = 1280.0f / 720.0f;
        camera.fNearPlane = 10.0f;
        camera.fFarPlane = 20000.0f;
        camera.DeriveView(640.0f, 360.0f, 1280.0f, 720.0f);
        core->CullAndPrepareModels(camera.mViewProjection, camera);
        core->SetPresentSkipCounter(0);
    }
    ~SFrameVariantBench()
    {
        DestroyRenderCore();
        device.reset();
        SetGameCorePoster(nullptr);
    }
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }

    CBenchShaderFolder folder{"framevariantbench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
    CGameToGraphicsInterchangeData record;
};

SFrameVariantBench& FrameVariantBench()
{
    return BenchFixture<SFrameVariantBench>();
}

void BM_RenderFrameVariant(benchmark::State& state)
{
    SFrameVariantBench& bench = FrameVariantBench();
    state.counters["terrain"] = bench.core->GetTerrain() != nullptr ? 1.0 : 0.0;
    for (auto _ : state)
    {
        bench.device->GetD3D()->ClearCallRecord();
        bench.core->RenderFrameVariant(16.0f, &bench.record);
    }
}
BENCHMARK(BM_RenderFrameVariant)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_RenderFrameReference(benchmark::State& state)
{
    SFrameVariantBench& bench = FrameVariantBench();
    state.counters["terrain"] = bench.core->GetTerrain() != nullptr ? 1.0 : 0.0;
    for (auto _ : state)
    {
        bench.device->GetD3D()->ClearCallRecord();
        bench.core->RenderFrame(16.0f, &bench.record);
    }
}
BENCHMARK(BM_RenderFrameReference)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
