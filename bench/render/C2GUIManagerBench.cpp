// The interface renderer's frame: RenderElements of 1,000 textured image items
// on the recording device, against making the same device calls for the same
// items directly (the parameters, states, the quad bound once, one pass and
// one draw each) in the same run.
#include "app/core/S2GUIRenderData.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

// Fills a fixture with a device, a GUI manager and 1,000 items that share one texture, then times
// two loops over it. One loop hands the item list to RenderElements, and the other issues the
// device calls itself from the same items, texture and quad buffer. Both clear the call record at
// the end of an iteration and report items per second, so their rates compare directly. When the
// calls RenderElements makes for such items change, the replay has to change with them, or the
// ratio no longer shows the manager's own cost.
constexpr int kGUIBenchItems = 1000;
constexpr uint32_t kGUIBenchTexture = 7;

struct SGUIBench
{
    SGUIBench()
        : device(std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(1920, 1080), true, false))
    {
        // This scene stays open until the destructor ends it, so both benchmarks draw inside it
        // without paying for a begin and an end per frame.
        device->BeginScene();
        // A small picture the loader reads from the bench's base directory.
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        std::vector<uint8_t> pixels(64, 0x80);
        // The row pitch is 16 bytes, four pixels of four bytes, and four such rows make up the 64
        // bytes above.
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        device->CreateTexture2D(&desc, &initial, &texture);
        std::vector<uint8_t> bytes;
        device->SaveTextureToMemory(texture, 2 /* TGA */, bytes);
        delete texture;
        std::filesystem::path folder = std::filesystem::path(shaders.Root()) / "UI";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before GetTexture asks for it below.
        std::ofstream(folder / "bench.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        manager = std::make_unique<C2GUIManager>();
        manager->GetTexture(kGUIBenchTexture, u"UI\\bench.tga");
        for (int i = 0; i < kGUIBenchItems; ++i)
        {
            auto* item = new S2GUIRenderData();
            item->nTextureId = kGUIBenchTexture;
            D3DXMatrixScaling(&item->mTransform, 32.0f, 32.0f, 1.0f);
            // The scaling call fills the whole matrix, so the translation has to be written after
            // it. Items form a grid of 40 columns and 25 rows: item 41 is column 1, row 1 and gets
            // 0.025 and 0.04.
            item->mTransform._41 = static_cast<float>(i % 40) / 40.0f;
            item->mTransform._42 = static_cast<float>(i / 40) / 25.0f;
            // The unsigned product wraps and its top 24 bits become the colour under a full alpha:
            // item 0 gets 0xFF000000 and item 1 gets 0xFF9E3779.
            item->nColor = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
            items.Add(item);
        }
    }
    ~SGUIBench()
    {
        for (S2GUIRenderData* item : items)
            delete item;
        // The manager goes while the device still exists; the device itself is released afterwards
        // with the members.
        manager.reset();
        device->EndScene();
    }
    // Declared first, so the folder exists before the device is built and outlives it.
    CBenchShaderFolder shaders{"guibench"};
    std::unique_ptr<CDevice> device;
    std::unique_ptr<C2GUIManager> manager;
    A2Array<S2GUIRenderData*> items;
};

SGUIBench& GUIBench()
{
    return BenchFixture<SGUIBench>();
}

void BM_RenderElementsImages(benchmark::State& state)
{
    SGUIBench& bench = GUIBench();
    for (auto _ : state)
    {
        bench.manager->RenderElements(bench.items);
        // Emptied in each iteration so that the record does not grow with the iteration count; the
        // replay pays for the same call.
        bench.device->GetD3D()->ClearCallRecord();
    }
    state.SetItemsProcessed(state.iterations() * kGUIBenchItems);
}
BENCHMARK(BM_RenderElementsImages)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

CShaderParamHandle g_benchUITransform("g_matUITransform");
CShaderParamHandle g_benchUITexTransform("g_matUITexTransform");
CShaderParamHandle g_benchSlot0("g_tSlot0");
CShaderParamHandle g_benchDiffuse("g_vDiffuseColor");
CShaderParamHandle g_benchHighlite("g_vHighliteColor");

D3DXVECTOR4 BenchColor(uint32_t color)
{
    // Unpacks alpha, red, green and blue from the high byte down into x = red, y = green, z =
    // blue, w = alpha. 0xFF9E3779 gives about (0.62, 0.22, 0.47, 1.0).
    return D3DXVECTOR4(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

// The calls RenderElements makes for these items, made straight.
void BM_RenderElementsReplay(benchmark::State& state)
{
    SGUIBench& bench = GUIBench();
    CDevice& device = *bench.device;
    platform::D3D9Device* d3d = device.GetD3D();
    CGFXTexture2D* texture = bench.manager->FindTexture(kGUIBenchTexture);
    CGFXVertexBuffer* quad = bench.manager->GetQuadBuffer();
    const uint32_t technique = HashNameA("GUIELEMENT");
    const uint32_t stride = 16;
    const uint32_t offset = 0;
    for (auto _ : state)
    {
        S2Viewport viewport;
        viewport.width = 1920;
        viewport.height = 1080;
        device.SetViewport(viewport);
        device.SetAlphaTest(true);
        device.SetAlphaRef(90);
        // Reset for each frame, so the quad is bound again by the first item of every iteration
        // and reused by the other 999.
        bool bound = false;
        for (const S2GUIRenderData* item : bench.items)
        {
            CDevice::SetMatrix(g_benchUITransform, item->mTransform);
            D3DXMATRIX texTransform;
            D3DXMatrixIdentity(&texTransform);
            texTransform._31 = item->fTextureOffset;
            CDevice::SetMatrix(g_benchUITexTransform, texTransform);
            CDevice::SetTexture(g_benchSlot0, texture);
            CDevice::SetVector4(g_benchDiffuse, BenchColor(item->nColor));
            CDevice::SetVector4(g_benchHighlite, BenchColor(item->nSecondColor));
            d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
            d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
            if (!bound)
            {
                device.SetStreamSources(0, 1, &quad, &stride, &offset);
                device.SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
                bound = true;
            }
            device.ApplyShaderPass(1, technique, VITX_P2_T1, true);
            // Six vertices are the two triangles of the quad, each vertex being 16 bytes, as the
            // stride says.
            device.DrawPrimitive(6);
        }
        d3d->ClearCallRecord();
    }
    state.SetItemsProcessed(state.iterations() * kGUIBenchItems);
}
BENCHMARK(BM_RenderElementsReplay)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

} // namespace
