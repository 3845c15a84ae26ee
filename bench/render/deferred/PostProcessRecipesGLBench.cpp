// One frame's post-process chain drawn on OpenGL (llvmpipe headless) at
// 1280 x 720: the passes the chain draws for types 1, 5, 6, 8, 9, 15, 16 and
// 19 and the present, each at its target size, against as many "PP2_COPY"
// passes at the same sizes in the same run. Each frame ends by waiting for
// the GPU, so the time is the programs' and not the submission's.
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/D3D9Device.h"
#include "platform/D3D9QueryWait.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace platform;

// Both sides divide evenly by 4, so the smaller targets are exactly 640 x 360 and 320 x 180.
constexpr int32_t kTargetWidth = 1280;
constexpr int32_t kTargetHeight = 720;

// The order is relied on: the size table in SRecipeBench is written in it, and textures are
// created for every value below kBack, whose picture comes from the device instead.
enum ETarget
{
    kSceneA,
    kSceneB,
    kSpare,
    kHalf,
    kQuarter0,
    kQuarter1,
    kBack,
    kTargetCount
};

// One full-screen draw: the technique writes to target, with scene bound as g_tScene and light as
// g_tPostProcessSrc.
struct SPass
{
    const char* technique;
    ETarget target;
    ETarget scene;
    ETarget light;
};

// The chain's passes for the eight types, in its order (the scene targets exchange as the chain does).
const std::vector<SPass>& ChainPasses()
{
    // The order of rows carries the data flow, since a pass reads what earlier rows wrote. The
    // four sun blurs, for example, alternate between the quarter targets, starting from kQuarter0;
    // an even number of them ends in kQuarter0 again, which is where PP2_SUN looks for its light.
    static const std::vector<SPass> passes = {
        {"PP2_BRIGHTNESS", kSceneB, kSceneA, kSpare},
        {"PP2_SBLURX", kSpare, kSceneB, kSpare},
        {"PP2_SBLURY", kSceneA, kSpare, kSpare},
        {"PP2_SOFTCORONA", kSpare, kSceneB, kSceneA},
        {"PP2_DOWNSAMPLEZ4X", kQuarter0, kSpare, kSpare},
        {"PP2_SUNBLUR", kQuarter1, kQuarter0, kSpare},
        {"PP2_SUNBLUR", kQuarter0, kQuarter1, kSpare},
        {"PP2_SUNBLUR", kQuarter1, kQuarter0, kSpare},
        {"PP2_SUNBLUR", kQuarter0, kQuarter1, kSpare},
        {"PP2_SUN", kSceneA, kSpare, kQuarter0},
        {"PP2_DOWNSAMPLE4XLENSGLOW", kQuarter0, kSceneA, kSpare},
        {"PP2_SBLURX", kQuarter1, kQuarter0, kSpare},
        {"PP2_SBLURY", kQuarter0, kQuarter1, kSpare},
        {"PP2_SBLURX", kQuarter1, kQuarter0, kSpare},
        {"PP2_SBLURY", kQuarter0, kQuarter1, kSpare},
        {"PP2_SBLURX", kQuarter1, kQuarter0, kSpare},
        {"PP2_SBLURY", kQuarter0, kQuarter1, kSpare},
        {"PP2_LENSGLOW", kSceneB, kSceneA, kQuarter0},
        {"PP2_COLORBALANCE", kSceneA, kSceneB, kSpare},
        {"PP2_CAMERASHAKER", kSceneB, kSceneA, kSpare},
        {"PP2_DOFX", kSceneA, kSceneB, kSpare},
        {"PP2_DOFY", kSpare, kSceneA, kSpare},
        {"PP2_VIGNETTING", kSceneA, kSpare, kSpare},
        {"PP2_PRESENT", kBack, kSceneA, kSpare},
    };
    return passes;
}

// Owns the OpenGL device, the targets and the inputs the passes read, and draws the pass table
// with them. Construction can stop early without a usable device, so callers test ready before
// they call Frame.
struct SRecipeBench
{
    SRecipeBench()
    {
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        // The back-end and the shader mode are process-wide choices that the device's construction
        // depends on, so both come before it.
        ChooseDeviceBackend(D3D9BackendKind::OpenGL);
        CDevice::SetShadersMadeOnFirstUse(true);
        device = std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(kTargetWidth, kTargetHeight),
                                           true, false);
        // The device may be missing or have come up on another back-end. Returning here leaves
        // ready false and fence null, and the destructor copes with both.
        if (!device->GetD3D() || device->GetD3D()->GetBackendKind() != D3D9BackendKind::OpenGL)
            return;
        AcquireFullScreenQuad();
        // One row per ETarget value, in the order of the enum.
        const int32_t sizes[kTargetCount][2] = {{kTargetWidth, kTargetHeight},         {kTargetWidth, kTargetHeight},
                                                {kTargetWidth, kTargetHeight},         {kTargetWidth / 2, kTargetHeight / 2},
                                                {kTargetWidth / 4, kTargetHeight / 4}, {kTargetWidth / 4, kTargetHeight / 4},
                                                {kTargetWidth, kTargetHeight}};
        for (int32_t i = 0; i < kBack; ++i)
        {
            SGFXTextureDesc desc;
            desc.Width = static_cast<uint32_t>(sizes[i][0]);
            desc.Height = static_cast<uint32_t>(sizes[i][1]);
            desc.Format = D3DFMT_A16B16G16R16F;
            desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
            CGFXTexture2D* made = nullptr;
            device->CreateTexture2D(&desc, nullptr, &made);
            // The unique_ptr owns the texture and targets keeps a plain pointer to it. The back
            // buffer below goes into targets only, as it belongs to the device.
            owned.emplace_back(made);
            targets[i] = made;
        }
        targets[kBack] = device->GetBackBufferTexture();
        for (int32_t i = 0; i < kTargetCount; ++i)
        {
            width[i] = sizes[i][0];
            height[i] = sizes[i][1];
        }
        // A depth picture with sky above a third of the screen and ground below.
        std::vector<float> depth(static_cast<size_t>(kTargetWidth) * kTargetHeight);
        // The top 240 rows get depth 1. Below them the value falls with y, from 0.9 - 0.8 * 240 /
        // 720 = 0.633 at row 240 to about 0.101 at row 719.
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x)
                depth[static_cast<size_t>(y) * kTargetWidth + x] =
                    y < kTargetHeight / 3 ? 1.0f : 0.9f - 0.8f * static_cast<float>(y) / kTargetHeight;
        SGFXTextureDesc desc;
        desc.Width = kTargetWidth;
        desc.Height = kTargetHeight;
        desc.Format = D3DFMT_R32F;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // The second value is the length of a row in bytes: 1280 floats of 4 bytes, 5120.
        const SGFXSubresourceData initial{depth.data(), kTargetWidth * 4};
        CGFXTexture2D* made = nullptr;
        device->CreateTexture2D(&desc, &initial, &made);
        owned.emplace_back(made);
        // From here on the inputs are set by name once and serve every pass; Draw later changes
        // only g_tScene and g_tPostProcessSrc.
        device->SetTextureByName("g_tG_Depth", made);
        device->SetFloatByName("g_fPPOpacity", 0.8f);
        device->SetFloatByName("g_fPPParam0", 0.5f);
        device->SetFloatByName("g_fPPParam1", 0.4f);
        device->SetFloatByName("g_fPPParam2", 1.0f);
        device->SetVector4ByName("g_vPPParam0", D3DXVECTOR4(4.6f, 4.6f, 4.6f, 1));
        device->SetVector4ByName("g_vPPParam1", D3DXVECTOR4(4.6f, 4.6f, 4.6f, 1));
        device->SetVector4ByName("g_vPPParam2", D3DXVECTOR4(0, 0, 0, 0));
        device->SetVector2ByName("g_vPPRTResRecip", D3DXVECTOR2(1.0f / kTargetWidth, 1.0f / kTargetHeight));
        device->SetVector3ByName("g_vProjectedSunPosDistorted", D3DXVECTOR3(0.3f, 0.5f, 0.5f));
        device->SetVector2ByName("g_vCameraShakeTC", D3DXVECTOR2(0.2f, 0.3f));
        D3DXMATRIX proj;
        // The far plane of 1000 has to agree with g_fCamFar below, so that the matrix and the
        // constant describe the same depth range.
        D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
        device->SetMatrixByName("g_matProj", proj);
        device->SetFloatByName("g_fCamFar", 1000.0f);
        device->GetD3D()->CreateQuery(D3DQUERYTYPE_EVENT, &fence);
        // Set last, when the fence and the quad both exist, because Frame and Draw use them
        // without a test.
        ready = fence != nullptr && GetFullScreenQuad() != nullptr;
    }
    // The query, the textures and the quad go before the device they were made with. The two
    // process-wide choices are then put back, so that a later benchmark gets the recording
    // back-end again.
    ~SRecipeBench()
    {
        if (fence)
            fence->Release();
        owned.clear();
        if (ready)
            ReleaseFullScreenQuad();
        device.reset();
        CDevice::SetShadersMadeOnFirstUse(false);
        ChooseDeviceBackend(D3D9BackendKind::Recording);
    }

    // A copy draw differs from the real one only in the technique's key: target, viewport,
    // textures and quad are the same, so the difference in time is down to the program.
    void Draw(const SPass& pass, bool copy)
    {
        CGFXTextureBase* bound[1] = {targets[pass.target]};
        // No depth surface is bound, as the passes neither test nor write depth.
        device->SetRenderTargets(1, bound, nullptr);
        S2Viewport viewport;
        viewport.width = width[pass.target];
        viewport.height = height[pass.target];
        device->SetViewport(viewport);
        device->SetTextureByName("g_tScene", targets[pass.scene]);
        device->SetTextureByName("g_tPostProcessSrc", targets[pass.light]);
        CGFXVertexBuffer* quad = GetFullScreenQuad();
        const uint32_t stride = kFullScreenQuadStride, offset = 0;
        device->SetStreamSources(0, 1, &quad, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
        const uint32_t key = HashNameA(copy ? "PP2_COPY" : pass.technique);
        // When the technique cannot be applied nothing is drawn and missing is set; Run turns that
        // into an error, since a frame with a skipped pass would look too fast.
        if (device->ApplyShaderPass(2, key, 0, false) == D3D_OK)
            device->DrawPrimitive(4, 0);
        else
            missing = true;
    }

    // The passes [first, last) of the chain (all by default), then a wait for the GPU.
    void Frame(bool copy, size_t first = 0, size_t last = SIZE_MAX)
    {
        device->BeginScene();
        D3D9Device* d3d = device->GetD3D();
        // Depth, blending, culling and the alpha test are all off, so each quad simply overwrites
        // its target and every pixel of it is shaded.
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetAlphaTest(false);
        const std::vector<SPass>& passes = ChainPasses();
        // The first test also bounds the default last of SIZE_MAX, which stands for the end of the
        // table.
        for (size_t i = first; i < passes.size() && i < last; ++i)
            Draw(passes[i], copy);
        device->EndScene();
        // The fence is issued after the last draw, so it is signalled only once the GPU has
        // finished the whole frame. Without the wait the loop would time the queueing of commands.
        fence->Issue(D3DISSUE_END);
        WaitForQuery(*fence, nullptr, 0, "post-process bench", 10000);
    }

    std::unique_ptr<CDevice> device;
    std::vector<std::unique_ptr<CGFXTexture2D>> owned;
    CGFXTexture2D* targets[kTargetCount] = {};
    int32_t width[kTargetCount] = {};
    int32_t height[kTargetCount] = {};
    D3D9Query* fence = nullptr;
    bool ready = false;
    bool missing = false;
};

SRecipeBench& RecipeBench()
{
    return BenchFixture<SRecipeBench>();
}

// The shared body of the two whole-frame benchmarks, which differ only in the copy flag.
void Run(benchmark::State& state, bool copy)
{
    SRecipeBench& bench = RecipeBench();
    if (!bench.ready)
    {
        state.SkipWithError("no OpenGL device");
        return;
    }
    bench.Frame(copy); // programs made on first use, outside the timing
    for (auto _ : state)
        bench.Frame(copy);
    // Tested after the loop, so a failure in the warm-up frame or in any timed one marks the
    // result as an error.
    if (bench.missing)
        state.SkipWithError("a technique of the chain is not loaded");
    state.counters["passes"] = static_cast<double>(ChainPasses().size());
}

void BM_PostProcessRecipesFrame(benchmark::State& state)
{
    Run(state, false);
}
// Real time is reported because the calling thread spends much of a frame waiting, which its CPU
// time would not show.
BENCHMARK(BM_PostProcessRecipesFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Teardown(benchfixture::ReleaseAfterRun);

void BM_PostProcessCopyFrame(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_PostProcessCopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Teardown(benchfixture::ReleaseAfterRun);

// The profile: one pass of the chain alone (argument: its place), its program and then the copy at
// the same size, so a slow pass shows by its own ratio.
void BM_PostProcessOnePass(benchmark::State& state)
{
    SRecipeBench& bench = RecipeBench();
    const auto index = static_cast<size_t>(state.range(0));
    if (!bench.ready || index >= ChainPasses().size())
    {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // Both programs are used once before the timing, for either would otherwise be made inside the
    // first iteration.
    bench.Frame(false, index, index + 1);
    bench.Frame(true, index, index + 1);
    // The benchmark's own time covers both draws together, so the two parts are summed separately
    // here, in milliseconds.
    double recipe = 0.0, copy = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        bench.Frame(false, index, index + 1);
        const auto t1 = std::chrono::steady_clock::now();
        bench.Frame(true, index, index + 1);
        const auto t2 = std::chrono::steady_clock::now();
        recipe += std::chrono::duration<double, std::milli>(t1 - t0).count();
        copy += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.SetLabel(ChainPasses()[index].technique);
    // kAvgIterations divides the sum by the number of iterations: 16 ms gathered over 8 iterations
    // is reported as 2 ms.
    state.counters["recipe_ms"] = benchmark::Counter(recipe, benchmark::Counter::kAvgIterations);
    state.counters["copy_ms"] = benchmark::Counter(copy, benchmark::Counter::kAvgIterations);
}
// The range is inclusive and matches the 24 rows of ChainPasses, 0 to 23; a row added there needs
// a larger end here to be measured.
BENCHMARK(BM_PostProcessOnePass)->DenseRange(0, 23)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
