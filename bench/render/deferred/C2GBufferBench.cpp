// One G-buffer frame (every operation the render core's frame calls on it,
// with HighShaders, Reflections and AntiAliasing on and every full-screen
// technique loaded) on the recording back-end, against replaying the device
// calls that frame made from a flat list of records, in the same run. The
// replay makes the same platform calls with the same arguments and objects,
// so the ratio is the cost of the frame renderer itself over the device's.
#include "bench/render/device/BenchShaderFolder.h"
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

const char* const kGBufferBenchPasses[] = {
    "PrintSceneToneCurve", "PP2_PRESENT",          "StencilColorer",       "PP2_BLURX", "PP2_BLURY", "StencilFinalPass",
    "RenderMLAAMask",      "RenderMLAADistancesA", "RenderMLAADistancesB", "RenderMLAA"};

void DeclareGBufferBenchPasses(const C2String& shaderFolder)
{
    A2Array<SShaderParameterDesc> parameters;
    int32_t unit = 0, reg = 0;
    for (const char16_t* name :
         {u"g_tScene", u"g_tMLAAMask", u"g_tReflection", u"g_vRTResHalfRecip", u"g_vPPRTResRecip", u"g_vDiffuseColor"})
    {
        SShaderParameterDesc desc;
        desc.Name = name;
        desc.Stage = 2;
        const bool texture = name[2] == u't';
        desc.Kind = texture ? 4 : 2;
        desc.Components = texture ? 1 : 4;
        desc.TextureUnit = texture ? unit++ : -1;
        desc.Register = texture ? -1 : reg++;
        parameters.Add(desc);
    }
    C2QZSDDataIO descriptor(shaderFolder + u"PostProcess.QZSD", false);
    for (const char* name : kGBufferBenchPasses)
    {
        C2String wide;
        for (const char* c = name; *c; ++c)
            wide.AppendChar(static_cast<char16_t>(*c));
        descriptor.AddTechnique(wide, HashNameA(name));
        descriptor.AddPass(HashNameA(name), 0, u"", u"", parameters);
    }
}

struct SGBufferBenchFrame
{
    SGBufferBenchFrame()
    {
        device =
            std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(640, 360), true, false);
        DeclareGBufferBenchPasses(folder.ShaderFolder());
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
    static SGBufferBenchFrame bench;
    return bench;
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
BENCHMARK(BM_GBufferFrame)->Unit(benchmark::kMicrosecond);

// The same device calls from a flat list: the calls of one frame, recorded.
void BM_GBufferFrameReplay(benchmark::State& state)
{
    SGBufferBenchFrame& bench = GBufferBench();
    D3D9Device* d3d = bench.device->GetD3D();
    d3d->ClearCallRecord();
    bench.Frame();
    const std::vector<D3DCallRecord> calls = d3d->GetCallRecord();
    std::vector<float> constants(4 * 256, 0.0f);
    for (auto _ : state)
    {
        for (const D3DCallRecord& r : calls)
        {
            switch (r.call)
            {
            case D3DCall::Clear:
                d3d->Clear(0, nullptr, r.a, r.b, r.values[0], r.c);
                break;
            case D3DCall::SetViewport: {
                D3DVIEWPORT9 viewport{r.a, r.b, r.c, r.d, r.values[0], r.values[1]};
                d3d->SetViewport(viewport);
                break;
            }
            case D3DCall::SetScissorRect: {
                const D3DRECT rect{static_cast<int32_t>(r.a), static_cast<int32_t>(r.b), static_cast<int32_t>(r.c),
                                   static_cast<int32_t>(r.d)};
                d3d->SetScissorRect(&rect);
                break;
            }
            case D3DCall::SetClipPlane:
                d3d->SetClipPlane(r.a, r.values);
                break;
            case D3DCall::SetRenderTarget:
                d3d->SetRenderTarget(r.a, static_cast<D3D9Surface*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetDepthStencilSurface:
                d3d->SetDepthStencilSurface(static_cast<D3D9Surface*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetRenderState:
                d3d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(r.a), r.b);
                break;
            case D3DCall::SetSamplerState:
                d3d->SetSamplerState(r.a, static_cast<D3DSAMPLERSTATETYPE>(r.b), r.c);
                break;
            case D3DCall::SetTexture:
                d3d->SetTexture(r.a, static_cast<D3D9BaseTexture*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetStreamSource:
                d3d->SetStreamSource(r.a, static_cast<D3D9VertexBuffer*>(const_cast<void*>(r.object)), r.b, r.c);
                break;
            case D3DCall::SetVertexDeclaration:
                d3d->SetVertexDeclaration(static_cast<D3D9VertexDeclaration*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetVertexShader:
                d3d->SetVertexShader(static_cast<D3D9VertexShader*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetPixelShader:
                d3d->SetPixelShader(static_cast<D3D9PixelShader*>(const_cast<void*>(r.object)));
                break;
            case D3DCall::SetPixelShaderConstantF:
                d3d->SetPixelShaderConstantF(r.a, constants.data(), r.b);
                break;
            case D3DCall::SetVertexShaderConstantF:
                d3d->SetVertexShaderConstantF(r.a, constants.data(), r.b);
                break;
            case D3DCall::DrawPrimitive:
                d3d->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(r.a), r.b, r.c);
                break;
            case D3DCall::CreateStateBlock: {
                // The frame's saved-state blocks: made, captured and released (their applies replay as setters).
                D3D9StateBlock* block = nullptr;
                if (d3d->CreateStateBlock(static_cast<D3DSTATEBLOCKTYPE>(r.a), &block) == D3D_OK && block)
                {
                    block->Capture();
                    block->Release();
                }
                break;
            }
            default:
                break;
            }
        }
    }
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_GBufferFrameReplay)->Unit(benchmark::kMicrosecond);
} // namespace
