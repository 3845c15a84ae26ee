// A frame of 1,000 passes: the device's cached selection, eight setters on
// cached handles and the committing indexed draw, against the same register
// writes and draws made on the platform device directly, in the same run.
// The counter "lookups" is the parameter lookups per frame (0 with cached handles).
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The fixture writes a shader descriptor with one technique, makes a device over that folder and
// binds a quad once for both benchmarks. The device benchmark then selects the pass, sets its
// constants through handles and draws, 1,000 times a frame, while the direct one selects the pass
// once and repeats only register writes and draws. The difference between them is therefore the
// cost of the device's selection, setters and commit. A frame holds 1,000 * 8 = 8,000 constant
// writes and 1,000 draws on either side.
constexpr int kPasses = 1000;
constexpr int kParams = 8;
const char* const kNames[kParams] = {"g_v0", "g_v1", "g_v2", "g_v3", "g_v4", "g_v5", "g_v6", "g_v7"};

// A device on the recording back-end with a technique of eight pixel constants, and a quad to draw.
struct SBenchDevice
{
    SBenchDevice()
    {
        const C2String& shaders = folder.ShaderFolder();
        {
            // The descriptor has to be complete before the device is made, because the device
            // loads its shaders from this folder. The enclosing block ends the descriptor's life
            // before that happens.
            C2QZSDDataIO descriptor(shaders + u"Static.QZSD", false);
            descriptor.AddTechnique(u"Bench", HashNameA("Bench"));
            A2Array<SShaderParameterDesc> parameters;
            for (int i = 0; i < kParams; ++i)
            {
                SShaderParameterDesc desc;
                desc.Name = C2String(kNames[i]);
                desc.Stage = 2;
                desc.Kind = 2;
                desc.Type = 5;
                desc.Components = 4;
                // Parameter i takes register i, so g_v0 to g_v7 cover registers 0 to 7, the same
                // ones the direct benchmark writes.
                desc.Register = i;
                parameters.Add(desc);
            }
            // The pass is filed under the hash of the technique's name. The key and vertex type
            // here must match those given to ApplyShaderPass in both benchmarks.
            descriptor.AddPass(HashNameA("Bench"), VITX_P2_T1, u"FlatVS.vs9", u"FlatPS.ps9", parameters);
        }
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        // Four vertices of four floats, two for position and two for texture coordinates, which
        // gives the stride of 16 bytes. The indices make two triangles that share the edge between
        // vertices 1 and 2.
        const float vertices[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        SGFXBufferDesc desc;
        desc.ByteWidth = sizeof vertices;
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* made = nullptr;
        device->CreateBuffer(&desc, vertices, platform::D3DFMT_VERTEXDATA, 16, &made);
        // The quad takes ownership here, before made is overwritten by the second CreateBuffer
        // call. The downcast relies on the bind flag set just above.
        quad.reset(static_cast<CGFXVertexBuffer*>(made));
        desc.ByteWidth = sizeof indices;
        desc.BindFlags = GFXBIND_INDEX_BUFFER;
        device->CreateBuffer(&desc, indices, platform::D3DFMT_INDEX16, 2, &made);
        index.reset(static_cast<CGFXIndexBuffer*>(made));
        const uint32_t stride = 16;
        CGFXVertexBuffer* stream = quad.get();
        device->SetStreamSources(0, 1, &stream, &stride, nullptr);
        device->SetIndexBuffer(index.get(), platform::D3DFMT_INDEX16);
    }
    // The buffers go before the device that created them. The folder is the first member, so it is
    // destroyed last and outlives the device.
    ~SBenchDevice()
    {
        quad.reset();
        index.reset();
        device.reset();
    }

    CBenchShaderFolder folder{"shaderbench"};
    std::unique_ptr<CDevice> device;
    std::unique_ptr<CGFXVertexBuffer> quad;
    std::unique_ptr<CGFXIndexBuffer> index;
};

SBenchDevice& PassBench()
{
    return BenchFixture<SBenchDevice>();
}

CShaderParamHandle g_handles[kParams] = {CShaderParamHandle(kNames[0]), CShaderParamHandle(kNames[1]),
                                         CShaderParamHandle(kNames[2]), CShaderParamHandle(kNames[3]),
                                         CShaderParamHandle(kNames[4]), CShaderParamHandle(kNames[5]),
                                         CShaderParamHandle(kNames[6]), CShaderParamHandle(kNames[7])};

void BM_DevicePasses(benchmark::State& state)
{
    CDevice& device = *PassBench().device;
    const uint32_t key = HashNameA("Bench");
    device.BeginScene();
    device.SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    // Resolved once, before the frames, as a renderer's first frame does.
    for (CShaderParamHandle& handle : g_handles)
        handle.Get();
    uint64_t lookups = 0, frames = 0;
    float value = 0.0f;
    for (auto _ : state)
    {
        // The lookup count is a running total for the class, so the difference around the passes
        // gives this frame's share. If each setter looked its name up again, it would come to
        // 8,000.
        const uint64_t before = CDevice::GetParamLookupCount();
        for (int pass = 0; pass < kPasses; ++pass)
        {
            device.ApplyShaderPass(0, key, VITX_P2_T1, true);
            value += 1.0f;
            for (CShaderParamHandle& handle : g_handles)
                CDevice::SetVector4(handle, D3DXVECTOR4(value, 0, 0, 1));
            device.CommitAndDrawIndexed(6, 0, 0, 0, 4, true);
        }
        lookups += CDevice::GetParamLookupCount() - before;
        ++frames;
    }
    device.EndScene();
    state.counters["lookups"] = frames > 0 ? static_cast<double>(lookups) / static_cast<double>(frames) : 0.0;
    // The record is emptied once after the loop, here and in the direct benchmark, so clearing it
    // is not part of the measured time.
    device.GetD3D()->ClearCallRecord();
}
BENCHMARK(BM_DevicePasses)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_PlatformDirect(benchmark::State& state)
{
    platform::D3D9Device& d3d = *PassBench().device->GetD3D();
    // Selects the programs the direct draws use. This happens before the loop, so the selection is
    // not timed here.
    PassBench().device->ApplyShaderPass(0, HashNameA("Bench"), VITX_P2_T1, false);
    d3d.BeginScene();
    float value = 0.0f;
    for (auto _ : state)
        for (int pass = 0; pass < kPasses; ++pass)
        {
            value += 1.0f;
            const float v[4] = {value, 0, 0, 1};
            // One call per register, to match the eight separate setters, although a single call
            // could write all eight.
            for (uint32_t reg = 0; reg < kParams; ++reg)
                d3d.SetPixelShaderConstantF(reg, v, 1);
            // This call counts primitives, not indices: the quad's 6 indices are 2 triangles over
            // 4 vertices.
            d3d.DrawIndexedPrimitive(platform::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
    d3d.EndScene();
    d3d.ClearCallRecord();
}
BENCHMARK(BM_PlatformDirect)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
