// The billboard techniques on OpenGL (llvmpipe headless) at 256 x 256: 5,000
// particles drawn through the render container with one mode of each vertex
// entry, against as many drawn with "BBParticle" (mode 0) in the same run.
// Each frame ends by waiting for the GPU, so the time is the programs' and not
// the submission's (llvmpipe draws on threads of its own: real time).
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "platform/D3D9Device.h"
#include "platform/D3D9QueryWait.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace platform;

// Side of the back buffer and of the depth texture, which therefore has one texel per pixel.
constexpr int32_t kSize = 256;
// Must stay a multiple of 10: Stage splits it into ten groups of 500, and the reported counter
// uses this total.
constexpr uint32_t kParticles = 5000;

struct SBillboardBench
{
    SBillboardBench()
    {
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        // The backend and the shader mode are process-wide settings that must be chosen before the
        // device is constructed. The destructor puts both back for the benchmarks that follow.
        ChooseDeviceBackend(D3D9BackendKind::OpenGL);
        CDevice::SetShadersMadeOnFirstUse(true);
        device = std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(kSize, kSize),
                                           true, false);
        // Without an OpenGL device the constructor stops here with ready still false, and
        // BM_BillboardMode skips the run. The destructor copes with the members left null.
        if (!device->GetD3D() || device->GetD3D()->GetBackendKind() != D3D9BackendKind::OpenGL)
            return;
        // A soft round sprite and a path table for the spline mode.
        std::vector<uint32_t> texels(16 * 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
            {
                const int32_t dx = x - 8, dy = y - 8;
                // Alpha falls with the squared distance from texel (8, 8): 255 at the centre, 255
                // - 64 = 191 four texels away, and 0 from eight texels on, where the inner min
                // stops it from going negative.
                const uint32_t a = static_cast<uint32_t>(255 - std::min(255, (dx * dx + dy * dy) * 4));
                // Alpha goes in the top byte over white, so the sprite's color comes from the
                // vertices.
                texels[static_cast<size_t>(y) * 16 + x] = a << 24 | 0xFFFFFFu;
            }
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 16;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        const SGFXSubresourceData initial{texels.data(), 64};
        CGFXTexture2D* made = nullptr;
        device->CreateTexture2D(&desc, &initial, &made);
        texture.reset(made);
        // Two texels of four floats each, 32 bytes in one row: the path runs from y = -0.05 to y =
        // 0.05.
        const float path[8] = {0, -0.05f, 0, 0, 0, 0.05f, 0, 0};
        SGFXTextureDesc pathDesc;
        pathDesc.Width = 2;
        pathDesc.Height = 1;
        pathDesc.Format = D3DFMT_A32B32G32R32F;
        pathDesc.BindFlags = GFXBIND_SHADER_RESOURCE;
        const SGFXSubresourceData pathData{path, 32};
        device->CreateTexture2D(&pathDesc, &pathData, &made);
        pathTexture.reset(made);
        // Bound by name once, here. The object keeps ownership, so the texture has to live as long
        // as frames are drawn.
        device->SetTextureByName("g_t1DSlot1", pathTexture.get());
        // One float per pixel, the same 0.9 everywhere, which makes the row pitch below 256 * 4 =
        // 1024 bytes.
        std::vector<float> depth(static_cast<size_t>(kSize) * kSize, 0.9f);
        SGFXTextureDesc depthDesc;
        depthDesc.Width = depthDesc.Height = kSize;
        depthDesc.Format = D3DFMT_R32F;
        depthDesc.BindFlags = GFXBIND_SHADER_RESOURCE;
        const SGFXSubresourceData depthData{depth.data(), kSize * 4};
        device->CreateTexture2D(&depthDesc, &depthData, &made);
        depthTexture.reset(made);
        device->SetTextureByName("g_tG_Depth", depthTexture.get());

        D3DXMATRIX view, proj, viewProj, invView;
        // The eye is about 11.2 units from the origin, and Stage places particles within 4 units
        // in x and y and from 0 to 2 in z, so they lie between the near plane at 1 and the far
        // plane at 100.
        const D3DXVECTOR3 eye(0, -10, 5), at(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 1.0f, 1.0f, 100.0f);
        D3DXMatrixMultiply(&viewProj, &view, &proj);
        D3DXMatrixInverse(&invView, nullptr, &view);
        device->SetMatrixByName("g_matView", view);
        device->SetMatrixByName("g_matInvView", invView);
        device->SetMatrixByName("g_matProj", proj);
        device->SetMatrixByName("g_matVP", viewProj);
        // Has to equal the far plane given to the projection above.
        device->SetFloatByName("g_fCamFar", 100.0f);
        device->SetVector4ByName("g_vCamEye", D3DXVECTOR4(eye.x, eye.y, eye.z, 1));
        device->SetFloatByName("g_fHaloShadowValue", 1.0f);
        float sh[28] = {};
        // Elements 3, 7 and 11 are the last floats of the first three groups of four; the other 25
        // stay 0.
        sh[3] = sh[7] = sh[11] = 1.0f;
        device->SetFloatArrayByName("g_vSHCoeffs", sh, 28);
        device->SetFloatByName("g_fFogZMax", 50.0f);
        device->SetFloatByName("g_fFogTanIn", 1.0f);
        device->SetFloatByName("g_fFogTanOut", 1.0f);
        view_ = view;
        device->GetD3D()->CreateQuery(D3DQUERYTYPE_EVENT, &fence);
        // Set last, so true means that the whole setup ran and the fence exists.
        ready = fence != nullptr;
    }
    ~SBillboardBench()
    {
        // The fence and the textures were made by the device, so they are released before it. The
        // global settings change back after the device is gone.
        if (fence)
            fence->Release();
        texture.reset();
        pathTexture.reset();
        depthTexture.reset();
        device.reset();
        CDevice::SetShadersMadeOnFirstUse(false);
        ChooseDeviceBackend(D3D9BackendKind::Recording);
    }

    // Stages the particles of one mode in ten groups (one draw call) and builds the draw call.
    void Stage(CPSBBRenderContainer& container, uint32_t mode)
    {
        container.Clear();
        container.BeginFrame();
        // A fixed seed gives each run of a mode the same particles. The first call turns 1 into
        // 2,745,024, whose upper bits are 41, and returns 41 / 32767, about 0.00125; results lie
        // between 0 and 1, both included.
        uint32_t seed = 1;
        auto next = [&seed]() {
            seed = seed * 214013u + 2531011u;
            return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
        };
        const uint32_t perGroup = kParticles / 10;
        for (int32_t g = 0; g < 10; ++g)
        {
            int32_t first = -1;
            SBBParticleVertex* records = container.AllocateVertices(perGroup, first);
            for (uint32_t i = 0; i < perGroup; ++i)
            {
                SBBParticleVertex& v = records[i];
                v = SBBParticleVertex{};
                v.vPosition = D3DXVECTOR3(next() * 8 - 4, next() * 8 - 4, next() * 2);
                // Differs from the current position, so the modes that follow movement have a
                // direction to work with.
                v.vPrevPosition = v.vPosition - D3DXVECTOR3(0.05f, 0.02f, 0.03f);
                v.vColor = D3DXVECTOR4(1, 0.8f, 0.5f, 0.7f);
                v.vSize = D3DXVECTOR4(0.15f, 0.15f, 1.0f, 0.5f);
                v.vUV = D3DXVECTOR4(1, 1, 0, 0);
                // Modes 24 to 26 get two random numbers here, other modes a point one unit below
                // the particle. The two extra draws shift the sequence, so from the second
                // particle on these modes have other positions than the rest.
                v.vSpawn = mode >= 24 && mode <= 26 ? D3DXVECTOR3(next(), next(), 0) : v.vPosition - D3DXVECTOR3(0, 0, 1);
                v.vRotation = D3DXVECTOR3(next(), next(), next() * 6.28f);
            }
            auto* group = new SBBRenderGroup();
            // Uses the group's mWorld as SBBRenderGroup initialises it, with the camera saved by
            // the constructor.
            D3DXMatrixMultiply(&group->mWorldView, &group->mWorld, &view_);
            group->nFirst = first;
            group->nCount = static_cast<int32_t>(perGroup);
            // Mode, blend kind, texture, grid level and depth test are the same in all ten groups,
            // so nothing set here gives a reason to split the draw call.
            group->nBillboardMode = mode;
            group->nBlendKind = 0;
            group->pTexture = texture.get();
            group->nGridLevel = 0;
            group->nDepthTest = 0;
            group->vTarget = D3DXVECTOR3(0, 0, 3);
            group->vAxis = D3DXVECTOR3(0.2f, 0.1f, 1);
            container.AddGroup(group);
        }
        container.Sort();
        container.BuildDrawCalls();
    }

    // Draws what Stage has built and stages nothing itself, so it can be repeated on one container
    // and the timed loop holds no staging cost.
    void Frame(CPSBBRenderContainer& container)
    {
        device->BeginScene();
        device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
        device->SetAlphaTest(false);
        container.Render(0);
        device->EndScene();
        // Issued after the drawing and EndScene, so the query signals once this frame's work is
        // done.
        fence->Issue(D3DISSUE_END);
        WaitForQuery(*fence, nullptr, 0, "billboard bench", 10000);
    }

    std::unique_ptr<CDevice> device;
    std::unique_ptr<CGFXTexture2D> texture;
    std::unique_ptr<CGFXTexture2D> pathTexture;
    std::unique_ptr<CGFXTexture2D> depthTexture;
    D3DXMATRIX view_;
    D3D9Query* fence = nullptr;
    bool ready = false;
};

SBillboardBench& Bench()
{
    return BenchFixture<SBillboardBench>();
}

void BM_BillboardMode(benchmark::State& state)
{
    SBillboardBench& bench = Bench();
    if (!bench.ready)
    {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const auto mode = static_cast<uint32_t>(state.range(0));
    // A local, destroyed before the teardown releases the device.
    CPSBBRenderContainer container;
    bench.Stage(container, mode);
    bench.Frame(container); // programs made on first use, outside the timing
    for (auto _ : state)
        bench.Frame(container);
    // Puts the technique's name beside the mode number in the results.
    state.SetLabel(CPSBBRenderContainer::GetTechniqueName(mode));
    state.counters["particles"] = kParticles;
}
// Mode 0 ("BBParticle") is the reference; then one mode per vertex entry (ground, move-oriented,
// move-side, move-face, move-face from spawn, target, axis, axis-face, fixed, fixed-transformed, spline)
// and the pixel entries that read more than the texel (soft, lit, blended, fog).
BENCHMARK(BM_BillboardMode)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(4)
    ->Arg(10)
    ->Arg(11)
    ->Arg(12)
    ->Arg(21)
    ->Arg(13)
    ->Arg(14)
    ->Arg(19)
    ->Arg(15)
    ->Arg(27)
    ->Arg(24)
    ->Arg(1)
    ->Arg(2)
    ->Arg(6)
    ->Arg(31)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
